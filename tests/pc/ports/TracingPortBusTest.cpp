#include "pc/ports/TracingPortBus.h"

#include "pc/clock/RealClock.h"
#include "pc/clock/VirtualClock.h"
#include "support/TempDir.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

TEST(TracingPortBus, LinesHaveTheFixedFormat) {
    const struct {
        std::uint64_t micros;
        bool write;
        std::uint16_t address;
        std::uint8_t value;
        const char* line;
    } cases[] = {{10452, true, 0x37A, 0x1D, "10452 w 37A 1D"},
                 {0, false, 0x379, 0x07, "0 r 379 07"},
                 {18446744073709551615u, true, 0x3BC, 0xFF, "18446744073709551615 w 3BC FF"},
                 {5, true, 0x0, 0xA0, "5 w 0 A0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(pc::TracingPortBus::FormatLine(c.micros, c.write, c.address, c.value), c.line);
    }
}

// Reads answer as a port with nothing attached.
class OpenPorts final : public pc::PortBus {
public:
    void Out(std::uint16_t, std::uint8_t) override {}
    std::uint8_t In(std::uint16_t) override { return 0x7F; }
};

TEST(TracingPortBus, TraceOfARealRunHasOneLinePerAccessInTheFixedFormat) {
    const test_support::TempDir dir;
    const std::string file = dir.File("trace.txt");
    {
        // The real clock; the accesses of two transfers and a status read.
        pc::RealClock clock;
        OpenPorts ports;
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        pc::TracingPortBus trace(ports, clock, fd);
        trace.Out(0x378, 0x55);
        trace.Out(0x37A, 0x1D);
        clock.WaitMicros(100);
        trace.Out(0x378, 0xA0);
        trace.Out(0x37A, 0x1C);
        trace.In(0x379);
        trace.Out(0x3BC, 0x00);
        trace.Out(0x3BE, 0x17);
        trace.Out(0x3BC, 0x20);
        trace.Out(0x3BE, 0x16);
    }
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }

    const char* expected[] = {"w 378 55", "w 37A 1D", "w 378 A0", "w 37A 1C", "r 379",
                              "w 3BC 00", "w 3BE 17", "w 3BC 20", "w 3BE 16"};
    ASSERT_EQ(lines.size(), std::size(expected));
    const auto isUpperHex = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
    };
    std::uint64_t previous = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // "<micros> <w|r> <address> <byte>", single spaces, nothing else.
        std::istringstream fields(lines[i]);
        std::string micros, direction, address, value, rest;
        fields >> micros >> direction >> address >> value >> rest;
        EXPECT_EQ(micros + " " + direction + " " + address + " " + value, lines[i]);
        ASSERT_FALSE(micros.empty());
        EXPECT_EQ(micros.find_first_not_of("0123456789"), std::string::npos) << lines[i];
        EXPECT_TRUE(direction == "w" || direction == "r") << lines[i];
        EXPECT_TRUE(isUpperHex(address) && address[0] != '0') << lines[i];
        EXPECT_TRUE(isUpperHex(value) && value.size() == 2) << lines[i];
        EXPECT_GE(std::stoull(micros), previous) << lines[i];
        previous = std::stoull(micros);
        EXPECT_EQ(lines[i].substr(micros.size() + 1, std::string(expected[i]).size()), expected[i]);
    }
}

} // namespace

namespace {

std::size_t FileSize(const std::string& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    return static_cast<std::size_t>(in.tellg());
}

// A write to the trace file takes tens of microseconds: it must never stretch a programming
// pulse. Lines due inside a timed stretch wait for it to end, then go out within the 50 ms.
TEST(TracingPortBus, WritesOutNothingInsideATimedStretchAndWhatIsDueAfterIt) {
    const test_support::TempDir dir;
    const std::string file = dir.File("trace.txt");
    pc::VirtualClock clock;
    OpenPorts ports;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    pc::TracingPortBus trace(ports, clock, fd);
    clock.AdvanceMicros(60'000);
    std::size_t before = 0;
    {
        // The lines gathered before are written out as the stretch begins.
        trace.Out(0x37A, 0x1D); // due: written out at once
        clock.AdvanceMicros(10'000);
        trace.Out(0x37A, 0x1D); // gathered
        before = FileSize(file);
        clock.AdvanceMicros(50'000);
        const pc::TimedStretch pulse(trace);
        EXPECT_GT(FileSize(file), before);
        before = FileSize(file);
        for (int i = 0; i < 200; ++i) {
            clock.AdvanceMicros(1'000);
            trace.Out(0x37A, 0x1C);
            const pc::TimedStretch nested(trace);
            trace.In(0x379);
        }
        EXPECT_EQ(FileSize(file), before) << "written out inside the stretch";
    }
    trace.In(0x379); // the first access after it
    EXPECT_GT(FileSize(file), before);
}

// The chip powered: nothing goes to the file, however long the operation; it all goes out, in
// order, the moment the chip is at rest again (VCC off, RST/VPP at 0 V).
TEST(TracingPortBus, HoldsItsLinesWhileTheChipIsPoweredAndWritesThemAsItComesToRest) {
    const test_support::TempDir dir;
    const std::string file = dir.File("trace.txt");
    pc::VirtualClock clock;
    OpenPorts ports;
    pc::BoardMirror mirror;
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    pc::TracingPortBus trace(ports, clock, fd, &mirror);
    const auto send = [&](std::uint16_t address, std::uint8_t value) {
        mirror.Written(address, value, clock.MonotonicMicros()); // as the bus above notes it
        trace.Out(address, value);
    };
    // VCC on (ControlByte 0xA0 as STROBE rises), RST at 5 V.
    send(0x378, 0xA0);
    send(0x37A, 0x1D);
    send(0x37A, 0x1C);
    ASSERT_TRUE(mirror.Powered(0));
    for (int i = 0; i < 100; ++i) {
        clock.AdvanceMicros(10'000);
        trace.In(0x379);
    }
    EXPECT_EQ(FileSize(file), 0u) << "written while the chip was powered";
    // The idle transfer.
    send(0x378, 0x00);
    send(0x37A, 0x17);
    send(0x378, 0x20);
    send(0x37A, 0x16);
    ASSERT_FALSE(mirror.Powered(0));
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line.substr(line.find(' ') + 1));
    }
    ASSERT_EQ(lines.size(), 107u);
    EXPECT_EQ(lines.front(), "w 378 A0");
    EXPECT_EQ(lines[3], "r 379 7F");
    EXPECT_EQ(lines.back(), "w 37A 16");
}

// A reader that stalls never holds the program up: the lines wait in memory while the pipe is
// full, and reach the reader, whole and in order, once it reads again.
TEST(TracingPortBus, AStalledReaderHoldsNothingUpAndGetsEveryLineLater) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0);
    pc::VirtualClock clock;
    OpenPorts ports;
    std::string read;
    {
        pc::TracingPortBus trace(ports, clock, ends[1]);
        for (int i = 0; i < 20'000; ++i) { // some 300 KB, several times what a pipe holds
            clock.AdvanceMicros(60'000);
            trace.Out(0x378, static_cast<std::uint8_t>(i));
        }
        trace.Flush(); // returns, with the pipe full
        // The reader comes back: each time it has emptied the pipe, the rest follows.
        char buffer[65536];
        ssize_t n = 0;
        while ((n = ::read(ends[0], buffer, sizeof buffer)) > 0) {
            read.append(buffer, static_cast<std::size_t>(n));
            trace.Flush();
        }
    }
    ::close(ends[0]);
    std::istringstream lines(read);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        ASSERT_EQ(line, pc::TracingPortBus::FormatLine(60'000u * (count + 1), true, 0x378,
                                                       static_cast<std::uint8_t>(count)));
    }
    EXPECT_EQ(count, 20'000);
}

// A write that fails (a full disk) is told once, whatever comes after; the run goes on.
TEST(TracingPortBus, AFailedWriteIsToldOnce) {
    pc::VirtualClock clock;
    OpenPorts ports;
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::vector<int> told;
    {
        pc::TracingPortBus trace(ports, clock, fd, nullptr,
                                 [&told](int error) { told.push_back(error); });
        for (int i = 0; i < 10; ++i) {
            clock.AdvanceMicros(60'000);
            trace.Out(0x378, 0x00);
        }
    }
    EXPECT_EQ(told, std::vector<int>{ENOSPC});
}

} // namespace
