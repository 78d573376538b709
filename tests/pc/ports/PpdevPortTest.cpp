// PpdevPort against the preloaded stand-in for the kernel's driver (LD_PRELOAD, set by the
// test's CTest properties; the device it answers is named here): the requests it makes, with their
// values and in their order, for each way the port is used or fails. The port is claimed and its
// data lines set to drive before any access, the control register gets only the bits ppdev writes,
// the board is left idle and the port released at the end.
#include "pc/ports/PpdevPort.h"

#include "pc/clock/VirtualClock.h"
#include "pc/console/MemoryConsole.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A device path that exists nowhere but in the stand-in.
constexpr const char* kDevice = "/nonexistent-ppdev-test/parport3";

// The stand-in's answers and record for this process.
class StandInVariables : public testing::Environment {
public:
    void SetUp() override {
        ::setenv("PPDEV_STANDIN_DEVICE", kDevice, 1);
        ::setenv("PPDEV_STANDIN_RECORD",
                 (std::filesystem::temp_directory_path() / "ppdev-calls-{pid}.txt").c_str(), 1);
    }
};
const testing::Environment* const kVariables =
    testing::AddGlobalTestEnvironment(new StandInVariables);

struct Access {
    bool write;
    int offset;
    std::uint8_t value;
};

// The stand-in's record of this process's calls, from the device's open to its close.
std::vector<std::string> Calls() {
    std::string path = ::getenv("PPDEV_STANDIN_RECORD");
    path.replace(path.find("{pid}"), 5, std::to_string(::getpid()));
    std::ifstream in(path);
    std::vector<std::string> calls;
    for (std::string line; std::getline(in, line) && !line.starts_with("board ");) {
        calls.push_back(line);
    }
    std::remove(path.c_str());
    return calls;
}

// "??" in an expected call stands for any byte.
bool Matches(const std::string& expected, const std::string& call) {
    if (expected.size() != call.size()) {
        return false;
    }
    for (std::size_t i = 0; i < call.size(); ++i) {
        if (expected[i] != '?' && expected[i] != call[i]) {
            return false;
        }
    }
    return true;
}

const std::vector<std::string> kOpened = {"open ok", "PPCLAIM ok", "PPDATADIR 0 ok"};
// The board's idle transfer as ppdev writes it: 0x17 and 0x16 without the interrupt enable.
const std::vector<std::string> kIdle = {"PPWDATA 00 ok", "PPWCONTROL 07 ok", "PPWDATA 20 ok",
                                        "PPWCONTROL 06 ok", "PPWDATA 00 ok"};
const std::vector<std::string> kReleased = {"PPRELEASE ok", "close"};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

struct Case {
    const char* name;
    const char* failure; // PPDEV_STANDIN_FAIL
    std::vector<Access> accesses;
    std::vector<std::string> calls;
};

std::vector<Case> Cases() {
    std::vector<std::string> gone;
    for (const std::string& call : kIdle) {
        gone.push_back(call.substr(0, call.size() - 2) + "ENODEV");
    }
    return {
        {"writes_and_reads_by_register",
         "",
         {{true, 0, 0x5A},
          {true, 2, 0x1C},
          {false, 1, 0},
          {false, 0, 0},
          {false, 2, 0},
          {true, 1, 0xFF}},
         Join({kOpened,
               {"PPWDATA 5A ok", "PPWCONTROL 0C ok", "PPRSTATUS ?? ok", "PPRDATA 5A ok",
                "PPRCONTROL 0C ok"},
               kIdle,
               kReleased})},
        {"data_lines_turned_round_through_ppdatadir",
         "",
         {{true, 2, 0x3C}, {true, 2, 0x1C}},
         Join({kOpened,
               {"PPDATADIR 1 ok", "PPWCONTROL 0C ok", "PPDATADIR 0 ok", "PPWCONTROL 0C ok"},
               kIdle,
               kReleased})},
        {"nothing_used_nothing_sent", "", {}, {}},
        {"open_refused", "open:EACCES", {{true, 0, 0x00}}, {"open EACCES"}},
        {"claim_refused", "claim:EBUSY", {{true, 0, 0x00}}, {"open ok", "PPCLAIM EBUSY", "close"}},
        {"no_ppdev_device", "notppdev", {{true, 0, 0x00}}, {"open ok", "PPCLAIM ENOTTY", "close"}},
        {"direction_refused_the_claim_given_back",
         "datadir:EIO",
         {{true, 0, 0x00}},
         {"open ok", "PPCLAIM ok", "PPDATADIR 0 EIO", "PPRELEASE ok", "close"}},
        {"access_fails_once_then_the_idle_transfer",
         "access:2:EIO",
         {{true, 0, 0x11}, {true, 2, 0x1C}, {true, 0, 0x22}, {false, 1, 0}},
         Join({kOpened, {"PPWDATA 11 ok", "PPWCONTROL 0C EIO"}, kIdle, kReleased})},
        {"port_gone_the_idle_transfer_tried_once",
         "access:2:ENODEV",
         {{true, 0, 0x11}, {true, 2, 0x1C}, {true, 0, 0x22}},
         Join({kOpened, {"PPWDATA 11 ok", "PPWCONTROL 0C ENODEV"}, gone, kReleased})},
    };
}

class PpdevPortTest : public testing::TestWithParam<Case> {};

TEST_P(PpdevPortTest, MakesTheRequestsOfTheKernelsInterfaceInOrder) {
    const Case& c = GetParam();
    ::setenv("PPDEV_STANDIN_FAIL", c.failure, 1);
    Calls(); // nothing left over
    pc::VirtualClock clock;
    pc::MemoryConsole console;
    {
        pc::PpdevPort port(0x378, kDevice, clock, console, nullptr);
        for (const Access& access : c.accesses) {
            if (access.write) {
                port.Out(static_cast<std::uint16_t>(0x378 + access.offset), access.value);
            } else {
                port.In(static_cast<std::uint16_t>(0x378 + access.offset));
            }
        }
    }
    const std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), c.calls.size()) << testing::PrintToString(calls);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_TRUE(Matches(c.calls[i], calls[i]))
            << i << ": " << calls[i] << " for " << c.calls[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Uses, PpdevPortTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                             return std::string(param.param.name);
                         });

TEST(PpdevPortBase, TheKernelsBaseAddressNamesThePort) {
    ::setenv("PPDEV_STANDIN_FAIL", "", 1);
    pc::VirtualClock clock;
    pc::MemoryConsole console;
    for (const auto& [given, base, name] :
         {std::tuple{"", 0x378u, "LPT1 (0x378)"}, std::tuple{"0xD010", 0xD010u, "LPT1 (0xD010)"}}) {
        ::setenv("PPDEV_STANDIN_BASE", given, 1);
        pc::PpdevPort port(0x378, kDevice, clock, console, nullptr);
        port.Out(0x378, 0x00);
        EXPECT_EQ(port.DeviceBase(), base);
        ASSERT_FALSE(console.Diagnostics().empty());
        EXPECT_EQ(console.Diagnostics().back(),
                  std::string(name) + ": pracuji s programatorem na " + kDevice + ".");
    }
    ::unsetenv("PPDEV_STANDIN_BASE");
    Calls();
}

TEST(PpdevPortBase, KernelPortNameAndBaseAddressEntry) {
    for (const auto& [device, name] :
         {std::pair{"/dev/parport0", "parport0"}, std::pair{"/nowhere/parport12", "parport12"},
          std::pair{"/dev/usb/lp0", ""}, std::pair{"/dev/parport", ""},
          std::pair{"/dev/parport1a", ""}}) {
        EXPECT_EQ(pc::KernelPortName(device), name) << device;
    }
    for (const auto& [entry, base] :
         {std::pair{"888\t1912\n", 888u}, std::pair{"53264\t54288\n", 53264u}, std::pair{"", 0u},
          std::pair{"none\n", 0u}, std::pair{"70000\t0\n", 0u}}) {
        EXPECT_EQ(pc::ParseBaseAddress(entry), base) << entry;
    }
}

} // namespace
