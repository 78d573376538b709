// cipovar-wave as a user runs it: on the trace of a real line-mode run of cipovar on the
// simulated board, with the dump read back by sigrok-cli (PulseView's reader) and converted by
// GTKWave's vcd2fst; and on traces it must refuse.
#include "pc/clock/VirtualClock.h"
#include "sim/SimBoard.h"
#include "sim/SimOptions.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test_support::FindOnPath;
using test_support::ReadAll;
using test_support::RunProgram;
using test_support::TempDir;

constexpr char kSimOptions[] = "chip=1051";

struct TraceLine {
    unsigned long long micros;
    bool write;
    unsigned address;
    unsigned value;
};

std::vector<TraceLine> ReadTraceLines(const std::string& file) {
    std::vector<TraceLine> lines;
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) {
        TraceLine line{};
        char kind = 0;
        if (std::sscanf(text.c_str(), "%llu %c %x %x", &line.micros, &kind, &line.address,
                        &line.value) == 4) {
            line.write = kind == 'w';
            lines.push_back(line);
        }
    }
    return lines;
}

// A Value Change Dump of one-bit wires as sigrok-cli writes it back: each wire's changes by time.
class Dump {
public:
    explicit Dump(const std::string& text) {
        std::istringstream in(text);
        std::string token;
        std::map<std::string, std::string> names; // identifier code -> name
        bool definitions = true;
        long long time = 0;
        while (in >> token) {
            if (definitions) {
                if (token == "$timescale") {
                    std::string unit;
                    while (in >> unit && unit != "$end") {
                        timescale += (timescale.empty() ? "" : " ") + unit;
                    }
                } else if (token == "$var") {
                    std::string type, width, code, name;
                    in >> type >> width >> code >> name;
                    names[code] = name;
                    widths[name] = width;
                } else if (token == "$enddefinitions") {
                    definitions = false;
                }
            } else if (token[0] == '#') {
                time = std::stoll(token.substr(1));
                last = time;
            } else if (token.size() > 1 && (token[0] == '0' || token[0] == '1')) {
                changes_[names[token.substr(1)]].push_back({time, token[0]});
            }
        }
    }

    // The wire's level at a time: its last change at or before it.
    char At(const std::string& name, long long time) const {
        const auto found = changes_.find(name);
        if (found == changes_.end()) {
            ADD_FAILURE() << "no wire " << name;
            return '?';
        }
        char level = '?';
        for (const auto& [changed, value] : found->second) {
            if (changed > time) {
                break;
            }
            level = value;
        }
        return level;
    }
    // Eight wires as a byte, bit 0 first.
    int Byte(const std::vector<std::string>& wires, long long time) const {
        int value = 0;
        for (std::size_t bit = 0; bit < wires.size(); ++bit) {
            value |= (At(wires[bit], time) == '1' ? 1 : 0) << bit;
        }
        return value;
    }

    std::string timescale;
    std::map<std::string, std::string> widths;
    long long last = 0;

private:
    std::map<std::string, std::vector<std::pair<long long, char>>> changes_;
};

const std::vector<std::string> kP1 = {"P1_0", "P1_1", "P1_2", "P1_3",
                                      "P1_4", "P1_5", "P1_6", "P1_7"};
const std::vector<std::string> kControlByte = {"P3_3",          "P3_4",      "P3_5",  "P3_7",
                                               "NIBBLE_SELECT", "LATCH_OFF", "XTAL1", "VCC"};
const std::vector<std::string> kNibble = {"NIBBLE_0", "NIBBLE_1", "NIBBLE_2", "NIBBLE_3"};

// One line-mode run that programs examples/blink.hex into a simulated AT89C1051, traced, and its
// waveform.
class LineModeWaveform : public testing::Test {
protected:
    void SetUp() override {
        const test_support::Finished run = RunProgram(
            CIPOVAR_BINARY, {"/LINE", "/NOASK", "/1KB", CIPOVAR_EXAMPLES_DIR "/blink.hex"},
            dir_.Path().string(), dir_.Path().string(),
            {{"CIPOVAR_BOARD", "sim"},
             {"CIPOVAR_SIM", kSimOptions},
             {"CIPOVAR_SIM_CHIP", dir_.File("chip.sim")},
             {"CIPOVAR_TRACE", Trace()}});
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        const test_support::Finished wave =
            RunProgram(CIPOVAR_WAVE_BINARY, {Trace(), Vcd()}, dir_.Path().string());
        ASSERT_EQ(wave.exitCode, 0) << wave.err;
        EXPECT_EQ(wave.out + wave.err, "");
        trace_ = ReadTraceLines(Trace());
        ASSERT_GT(trace_.size(), 1000u);
    }

    std::string Trace() const { return dir_.File("trace.txt"); }
    std::string Vcd() const { return dir_.File("trace.vcd"); }

    TempDir dir_;
    std::vector<TraceLine> trace_;
};

// A time in the dump (tenths of a microsecond) after trace line i and before line j, at least
// two microseconds later.
long long Between(const std::vector<TraceLine>& trace, std::size_t i, std::size_t j) {
    return static_cast<long long>((trace[i].micros + trace[j].micros) / 2 * 10);
}
bool HasGapAfter(const std::vector<TraceLine>& trace, std::size_t i) {
    return i + 1 < trace.size() && trace[i + 1].micros >= trace[i].micros + 2;
}
// The next status read after line i, or the trace's size.
std::size_t NextRead(const std::vector<TraceLine>& trace, std::size_t i) {
    do {
        ++i;
    } while (i < trace.size() && trace[i].write);
    return i;
}

TEST_F(LineModeWaveform, SigrokReadsTheLinesAsTheBoardModelHasThem) {
    const std::string sigrok = FindOnPath("sigrok-cli");
    if (sigrok.empty()) {
        GTEST_SKIP() << "sigrok-cli is not installed (scripts/install-deps.sh installs it)";
    }
    const std::string back = dir_.File("sigrok.vcd");
    const test_support::Finished read = RunProgram(
        sigrok, {"-I", "vcd", "-i", Vcd(), "-O", "vcd", "-o", back}, dir_.Path().string());
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const Dump dump(ReadAll(back));
    EXPECT_EQ(dump.timescale, "100 ns") << "sigrok takes the dump's own time unit";
    EXPECT_EQ(dump.widths.size(), 44u) << "17 connector pins, 25 board lines, RST at 5 and 12 V";
    for (const auto& [name, width] : dump.widths) {
        EXPECT_EQ(width, "1") << name;
    }

    // The board model, fed the same accesses, says what the lines are after each of them.
    pc::VirtualClock clock;
    sim::SimBoard board(clock, sim::ParseSimOptions(kSimOptions).options);
    const std::uint8_t blink0 = 0xB2; // the first byte of examples/blink.hex
    bool writePulseSeen = false, verifyReadSeen = false, wrotePast = false;
    int compared = 0;
    int strobeLevel = -1;      // unknown before the first control write
    std::set<int> strobeEdges; // the levels STROBE has gone to from a known one
    for (std::size_t i = 0; i < trace_.size(); ++i) {
        const TraceLine& line = trace_[i];
        clock.AdvanceMicros(line.micros - clock.MonotonicMicros());
        if (line.write && line.address == 0x37A) {
            const int strobe = (line.value & 1) ^ 1; // the port inverts STROBE
            if (strobeLevel >= 0 && strobe != strobeLevel) {
                strobeEdges.insert(strobe);
            }
            strobeLevel = strobe;
        }
        if (line.write) {
            board.Out(static_cast<std::uint16_t>(line.address),
                      static_cast<std::uint8_t>(line.value));
        } else {
            ASSERT_EQ(board.In(static_cast<std::uint16_t>(line.address)), line.value)
                << "the model answers as in the run";
        }
        wrotePast = wrotePast || board.ControlLatch() == 0x8E;
        // The verify reads address 0 back, high nibble first: B, then 2. The status lines hold
        // what was read until the next read.
        if (wrotePast && !verifyReadSeen && !line.write && board.ControlLatch() == 0xBC) {
            verifyReadSeen = true;
            const std::size_t low = NextRead(trace_, i);
            const std::size_t after = NextRead(trace_, low);
            ASSERT_LT(after, trace_.size());
            ASSERT_GE(trace_[low].micros, line.micros + 2);
            ASSERT_GE(trace_[after].micros, trace_[low].micros + 2);
            const long long high = Between(trace_, i, low);
            EXPECT_EQ(dump.Byte(kNibble, high), blink0 >> 4);
            EXPECT_EQ(dump.At("ACK", high), '1');
            EXPECT_EQ(dump.At("BUSY", high), '0');
            EXPECT_EQ(dump.At("P3_1_RDY_BSY", high), '1') << "the chip is ready";
            EXPECT_EQ(dump.Byte(kNibble, Between(trace_, low, after)), blink0 & 0x0F);
        }
        if (!HasGapAfter(trace_, i)) {
            continue;
        }
        const long long t = Between(trace_, i, i + 1);
        // Throughout the run the two board registers are what the model latched, once the trace
        // has clocked each of them (the model starts from the idle board, the dump from unknown).
        if (i % 97 == 0 && strobeEdges.size() == 2) {
            EXPECT_EQ(dump.Byte(kP1, t), board.DataLatch()) << "line " << i + 1;
            EXPECT_EQ(dump.Byte(kControlByte, t), board.ControlLatch()) << "line " << i + 1;
            ++compared;
        }
        // The first byte write: a low pulse on P3.2 at 12 V, mode L H H H, the latch driving
        // the byte of address 0 onto P1.
        if (!writePulseSeen && line.write && line.address == 0x37A &&
            board.ControlLatch() == 0x8E && (line.value & 0x0F) == 0x0A) {
            writePulseSeen = true;
            EXPECT_EQ(dump.At("P3_2_PROG", t), '0');
            EXPECT_EQ(dump.At("AUTOFEED", t), '0');
            EXPECT_EQ(dump.At("RST_12V", t), '1');
            EXPECT_EQ(dump.At("RST_5V", t), '0');
            EXPECT_EQ(dump.At("VCC", t), '1');
            EXPECT_EQ(dump.At("LATCH_OFF", t), '0');
            EXPECT_EQ(dump.Byte(kControlByte, t), 0x8E);
            EXPECT_EQ(dump.Byte(kP1, t), blink0);
            EXPECT_EQ(board.DataLatch(), blink0);
        }
    }
    EXPECT_TRUE(writePulseSeen);
    EXPECT_TRUE(verifyReadSeen);
    EXPECT_GT(compared, 20);

    // The power-down: chip unpowered, no voltage on RST/VPP, P3.2 low, the latch off.
    ASSERT_TRUE(board.Idle());
    const long long end = dump.last;
    EXPECT_GE(end, static_cast<long long>(trace_.back().micros * 10));
    EXPECT_EQ(dump.At("VCC", end), '0');
    EXPECT_EQ(dump.At("RST_5V", end), '0');
    EXPECT_EQ(dump.At("RST_12V", end), '0');
    EXPECT_EQ(dump.At("P3_2_PROG", end), '0');
    EXPECT_EQ(dump.At("LATCH_OFF", end), '1');
    EXPECT_EQ(dump.Byte(kControlByte, end), board.ControlLatch());
}

TEST_F(LineModeWaveform, GtkwaveConvertsItWithoutAWarning) {
    const std::string vcd2fst = FindOnPath("vcd2fst");
    const std::string fst2vcd = FindOnPath("fst2vcd");
    if (vcd2fst.empty() || fst2vcd.empty()) {
        GTEST_SKIP() << "GTKWave's vcd2fst is not installed (scripts/install-deps.sh installs it)";
    }
    const std::string fst = dir_.File("trace.fst");
    const test_support::Finished convert = RunProgram(vcd2fst, {Vcd(), fst}, dir_.Path().string());
    EXPECT_EQ(convert.exitCode, 0);
    EXPECT_EQ(convert.err, "") << "vcd2fst names each line it cannot take";
    const test_support::Finished back = RunProgram(fst2vcd, {fst}, dir_.Path().string());
    ASSERT_EQ(back.exitCode, 0) << back.err;
    const Dump dump(back.out);
    EXPECT_EQ(dump.widths.size(), 44u);
    EXPECT_EQ(dump.widths.count("P3_2_PROG"), 1u);
    EXPECT_EQ(dump.widths.count("RST_12V"), 1u);
    EXPECT_EQ(dump.At("VCC", dump.last), '0');
}

// cipovar-wave on traces made for the test, in a directory of their own.
class WaveTool : public testing::Test {
protected:
    test_support::Finished Wave(const std::vector<std::string>& arguments) {
        return RunProgram(CIPOVAR_WAVE_BINARY, arguments, scratch_.Path().string(),
                          dir_.Path().string());
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir_;
    TempDir scratch_;
};

TEST_F(WaveTool, ABadLineIsNamedAndLeavesNoOutput) {
    dir_.Write("t.txt", "100 w 378 00\n101 w 37A 17\n202 w 378 GG\n203 w 37A 16\n");
    for (const bool outputThere : {false, true}) {
        if (outputThere) {
            dir_.Write("t.vcd", "the dump of an earlier run");
        }
        const test_support::Finished run = Wave({"t.txt", "t.vcd"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "cipovar-wave: t.txt:3: bajt neni sestnactkove cislo od 0 do FF: "
                           "\"GG\"\n");
        if (outputThere) {
            EXPECT_EQ(ReadAll(dir_.File("t.vcd")), "the dump of an earlier run");
            EXPECT_EQ(Files(), (std::vector<std::string>{"t.txt", "t.vcd"}));
        } else {
            EXPECT_EQ(Files(), std::vector<std::string>{"t.txt"});
        }
    }
}

TEST_F(WaveTool, AnOutputThatCannotBeWrittenIsReportedAndTheOldOneKept) {
    dir_.Write("t.txt", "100 w 378 00\n101 w 37A 17\n");
    std::filesystem::create_directory(dir_.Path() / "folder");
    test_support::Finished run = Wave({"t.txt", "folder"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "cipovar-wave: folder: je to adresar\n");
    run = Wave({"t.txt", "missing/t.vcd"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "cipovar-wave: missing/t.vcd: soubor nebo adresar neexistuje\n");
    run = Wave({"absent.txt", "t.vcd"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "cipovar-wave: absent.txt: soubor nebo adresar neexistuje\n");
    EXPECT_EQ(Files(), (std::vector<std::string>{"folder", "t.txt"}));
}

TEST_F(WaveTool, TheCommandLine) {
    dir_.Write("two.txt", "100 w 278 00\n101 w 378 00\n");
    test_support::Finished run = Wave({"two.txt", "two.vcd"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "cipovar-wave: two.txt:2: beh ovlada LPT2 (0x278) i LPT1 (0x378); jeden "
                       "vyberte volbou --port\n");
    run = Wave({"--port", "LPT1", "two.txt", "two.vcd"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(ReadAll(dir_.File("two.vcd")).find("two.txt, beh 1 z 1 na LPT1 (0x378)"),
              std::string::npos);

    for (const std::vector<std::string>& wrong : {std::vector<std::string>{},
                                                  {"two.txt"},
                                                  {"a", "b", "c"},
                                                  {"--port", "LPT4", "a", "b"},
                                                  {"--run", "0", "a", "b"},
                                                  {"--run", "x", "a", "b"},
                                                  {"--list", "a", "b"},
                                                  {"--list", "--run", "1", "a"},
                                                  {"--colour", "a", "b"}}) {
        run = Wave(wrong);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("Pouziti: cipovar-wave"), std::string::npos);
    }
    run = Wave({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("Pouziti: cipovar-wave [--port LPT1|LPT2|LPT3] [--run N] <zaznam> "
                           "<vystup.vcd>"),
              std::string::npos);
}

// The programs append to their trace, so the README's recipe run twice leaves two runs in one
// file: the tool converts the last by default, any other on request, lists them, and makes of
// each run exactly the dump it makes of a trace holding that run alone.
TEST(WaveRuns, ATraceOfTwoLineModeRunsIsConvertedRunByRun) {
    TempDir dir;
    const auto cipovar = [&](const std::vector<std::string>& arguments) {
        const test_support::Finished run =
            RunProgram(CIPOVAR_BINARY, arguments, dir.Path().string(), dir.Path().string(),
                       {{"CIPOVAR_BOARD", "sim"},
                        {"CIPOVAR_SIM", kSimOptions},
                        {"CIPOVAR_SIM_CHIP", dir.File("chip.sim")},
                        {"CIPOVAR_TRACE", dir.File("t.txt")}});
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    };
    const auto wave = [&](const std::vector<std::string>& arguments) {
        return RunProgram(CIPOVAR_WAVE_BINARY, arguments, dir.Path().string(), dir.Path().string());
    };
    // The dump without its comment, which names the trace and the run.
    const auto signals = [&](const std::string& vcd) {
        const std::string dump = ReadAll(dir.File(vcd));
        const std::size_t comment = dump.find("$comment");
        const std::size_t end = dump.find("$end", comment);
        return comment == std::string::npos ? dump : dump.substr(0, comment) + dump.substr(end);
    };
    cipovar({"/LINE", "/NOASK", "/1KB", CIPOVAR_EXAMPLES_DIR "/blink.hex"});
    const std::string first = ReadAll(dir.File("t.txt"));
    cipovar({"/LINE", "/NOASK", "/1KB", "/SIGNATURE"});
    const std::string both = ReadAll(dir.File("t.txt"));
    ASSERT_EQ(both.rfind(first, 0), 0u) << "the second run is appended";
    dir.Write("one.txt", first);
    dir.Write("two.txt", both.substr(first.size()));

    for (const auto& [trace, vcd] : {std::pair{"one.txt", "one.vcd"}, {"two.txt", "two.vcd"}}) {
        const test_support::Finished alone = wave({trace, vcd});
        ASSERT_EQ(alone.exitCode, 0) << alone.err;
    }
    test_support::Finished run = wave({"t.txt", "last.vcd"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(signals("last.vcd"), signals("two.vcd"));
    EXPECT_NE(ReadAll(dir.File("last.vcd")).find("t.txt, beh 2 z 2"), std::string::npos);
    run = wave({"--run", "1", "t.txt", "first.vcd"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(signals("first.vcd"), signals("one.vcd"));
    EXPECT_NE(signals("first.vcd"), signals("two.vcd"));

    run = wave({"--run", "3", "t.txt", "none.vcd"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "cipovar-wave: t.txt: beh 3 v zaznamu neni, zaznam obsahuje 2 behy "
                       "(vypise je volba --list)\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("none.vcd")));

    // Each run on its line: where it starts, its accesses and its length; the first run, a
    // program-and-verify of 1 KB, takes longer than the signature read.
    run = wave({"--list", "t.txt"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::string heading, line1, line2, more;
    std::getline(lines, heading);
    std::getline(lines, line1);
    std::getline(lines, line2);
    EXPECT_FALSE(std::getline(lines, more)) << run.out;
    EXPECT_EQ(heading, "Zaznam t.txt obsahuje 2 behy.");
    // Lines of a trace part: all of them, and those that are accesses (not remarks).
    const auto count = [](const std::string& text, bool accessesOnly) {
        std::istringstream in(text);
        long n = 0;
        for (std::string line; std::getline(in, line);) {
            n += !accessesOnly || !line.starts_with("#") ? 1 : 0;
        }
        return n;
    };
    const std::string second = both.substr(first.size());
    const long secondStart = count(first, false) + 1 + count(second, false) -
                             count(second, true); // its remarks stand before its accesses
    const auto seconds = [](const std::string& line) {
        unsigned whole = 0, millis = 0;
        EXPECT_EQ(std::sscanf(line.c_str() + line.rfind(", ") + 2, "%u,%u s", &whole, &millis), 2)
            << line;
        return whole + millis / 1000.0;
    };
    const long firstStart = count(first, false) - count(first, true) + 1;
    EXPECT_NE(line1.find(", od radku " + std::to_string(firstStart) + ", " +
                         std::to_string(count(first, true)) + " pristupu, "),
              std::string::npos)
        << line1;
    EXPECT_NE(line2.find(", od radku " + std::to_string(secondStart) + ", " +
                         std::to_string(count(second, true)) + " pristupu, "),
              std::string::npos)
        << line2;
    EXPECT_GT(seconds(line1), seconds(line2));
    EXPECT_GT(seconds(line1), 0.1);
}

} // namespace
