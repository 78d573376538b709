#include "wave/BoardDecoder.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using wave::BoardDecoder;
using wave::ChoosePort;
using wave::Level;
using wave::PortAccess;

PortAccess Write(std::uint16_t address, std::uint8_t value, int line = 1) {
    return {0, true, address, value, line};
}
PortAccess Read(std::uint16_t address, std::uint8_t value, int line = 1) {
    return {0, false, address, value, line};
}

// The decoder's levels by signal name, as a viewer would show them: "0", "1" or "x".
class Board {
public:
    explicit Board(std::uint16_t base = 0x378) : decoder_(base) {}

    Board& Do(std::initializer_list<PortAccess> accesses) {
        for (const PortAccess& access : accesses) {
            decoder_.Apply(access);
        }
        return *this;
    }
    // One transfer as cipovar makes it: DataByte, STROBE low, ControlByte, STROBE high.
    Board& Transfer(std::uint8_t dataByte, std::uint8_t controlByte, std::uint8_t portLines) {
        const auto control = [](std::uint8_t lines) {
            return static_cast<std::uint8_t>((lines ^ 0x1B) | 0x10);
        };
        return Do({Write(0x378, dataByte), Write(0x37A, control(portLines)),
                   Write(0x378, controlByte), Write(0x37A, control(portLines | 1))});
    }

    char operator[](const std::string& name) const {
        const std::vector<wave::Signal>& signals = decoder_.Signals();
        const std::vector<Level> levels = decoder_.Levels();
        for (std::size_t i = 0; i < signals.size(); ++i) {
            if (signals[i].name == name) {
                return static_cast<char>(levels[i]);
            }
        }
        ADD_FAILURE() << "no signal " << name;
        return '?';
    }
    // Eight one-bit signals prefix0 ... prefix7 as a byte; -1 while any is unknown.
    int Byte(const std::string& prefix) const {
        int value = 0;
        for (int bit = 0; bit < 8; ++bit) {
            const char level = (*this)[prefix + std::to_string(bit)];
            if (level == 'x') {
                return -1;
            }
            value |= (level == '1' ? 1 : 0) << bit;
        }
        return value;
    }
    // The board's control register, from its eight lines.
    int ControlByte() const {
        static const char* const kLines[] = {"P3_3",          "P3_4",      "P3_5",  "P3_7",
                                             "NIBBLE_SELECT", "LATCH_OFF", "XTAL1", "VCC"};
        int value = 0;
        for (int bit = 0; bit < 8; ++bit) {
            const char level = (*this)[kLines[bit]];
            if (level == 'x') {
                return -1;
            }
            value |= (level == '1' ? 1 : 0) << bit;
        }
        return value;
    }
    std::string Rst() const { return std::string{(*this)["RST_5V"], (*this)["RST_12V"]}; }

private:
    BoardDecoder decoder_;
};

TEST(BoardDecoder, EverySignalIsOneNamedWireInItsScope) {
    const BoardDecoder decoder(0x378);
    std::map<std::string, int> names;
    int port = 0;
    for (const wave::Signal& signal : decoder.Signals()) {
        ++names[signal.name];
        port += signal.scope == "port" ? 1 : 0;
        EXPECT_EQ(signal.name.find_first_of(" ./"), std::string::npos) << signal.name;
        EXPECT_TRUE(signal.scope == "port" || signal.scope == "board") << signal.scope;
    }
    EXPECT_EQ(port, 17) << "the connector's pins";
    for (const auto& [name, count] : names) {
        EXPECT_EQ(count, 1) << name;
    }
    for (const char* name :
         {"STROBE",    "AUTOFEED",  "INIT",         "SELECT_IN",     "ACK",       "BUSY",
          "PAPER_END", "SELECT",    "ERROR",        "VCC",           "XTAL1",     "P3_3",
          "P3_4",      "P3_5",      "P3_7",         "NIBBLE_SELECT", "LATCH_OFF", "P1_0",
          "P1_7",      "P3_2_PROG", "P3_1_RDY_BSY", "RST_5V",        "RST_12V"}) {
        EXPECT_EQ(names.count(name), 1u) << name;
    }
}

TEST(BoardDecoder, NothingIsKnownBeforeTheTraceSetsIt) {
    Board board;
    EXPECT_EQ(board["STROBE"], 'x');
    EXPECT_EQ(board["ACK"], 'x');
    EXPECT_EQ(board.Byte("P1_"), -1);
    EXPECT_EQ(board.Rst(), "xx");
    board.Do({Write(0x378, 0x55)});
    EXPECT_EQ(board.Byte("D"), 0x55);
    EXPECT_EQ(board.Byte("P1_"), -1) << "no STROBE edge yet";
    // The first control write makes STROBE known, but without a known level before it no edge.
    board.Do({Write(0x37A, 0x17)});
    EXPECT_EQ(board["STROBE"], '0');
    EXPECT_EQ(board.Byte("P1_"), -1);
    EXPECT_EQ(board.ControlByte(), -1);
}

TEST(BoardDecoder, TheBoardTakesDataByteWhenStrobeFallsAndControlByteWhenItRises) {
    Board board;
    board.Transfer(0x00, 0x20, 12); // the board at rest
    EXPECT_EQ(board.ControlByte(), 0x20);
    EXPECT_EQ(board.Byte("P1_"), -1) << "STROBE had no known level before the first fall";

    // SetLines(0x55, 0xA0, 6): data 55, control 1D, data A0, control 1C.
    board.Do({Write(0x378, 0x55), Write(0x37A, 0x1D)});
    EXPECT_EQ(board["STROBE"], '0');
    EXPECT_EQ(board.Byte("P1_"), 0x55);
    EXPECT_EQ(board.ControlByte(), 0x20) << "the control register waits for the rising edge";
    board.Do({Write(0x378, 0xA0)});
    EXPECT_EQ(board.Byte("P1_"), 0x55) << "the latch does not follow the data lines";
    board.Do({Write(0x37A, 0x1C)});
    EXPECT_EQ(board["STROBE"], '1');
    EXPECT_EQ(board["REGISTER_CLOCK"], '1');
    EXPECT_EQ(board.ControlByte(), 0xA0);
    EXPECT_EQ(board["VCC"], '1');
    EXPECT_EQ(board["LATCH_OFF"], '1');
    EXPECT_EQ(board["P3_2_PROG"], '1');
    EXPECT_EQ(board["AUTOFEED"], '1');
    EXPECT_EQ(board.Rst(), "10") << "5 V";

    board.Do({Write(0x378, 0xFF)});
    EXPECT_EQ(board.Byte("D"), 0xFF);
    EXPECT_EQ(board.Byte("P1_"), 0x55);
    EXPECT_EQ(board.ControlByte(), 0xA0);
}

TEST(BoardDecoder, RstVppFollowsInitAndSelectIn) {
    struct Case {
        std::uint8_t control; // the register value
        const char* rst;      // RST_5V, RST_12V
    };
    const Case cases[] = {
        {0x17, "00"}, {0x16, "00"}, // PortLines 12: both switches off, 0 V
        {0x1F, "10"}, {0x1E, "10"}, // 4: 5 V
        {0x1B, "01"}, {0x1A, "01"}, // 0: 12 V
        {0x13, "01"},               // 8: 12 V, whatever SELECT IN is
    };
    for (const Case& c : cases) {
        Board board;
        board.Do({Write(0x37A, c.control)});
        EXPECT_EQ(board.Rst(), c.rst) << std::hex << int(c.control);
    }
}

TEST(BoardDecoder, StatusLinesAreTheLastRead) {
    Board board;
    board.Do({Read(0x379, 0x58)}); // nibble 13, chip ready
    EXPECT_EQ(board["ACK"], '1');
    EXPECT_EQ(board["BUSY"], '1') << "the port inverts BUSY";
    EXPECT_EQ(board["PAPER_END"], '0');
    EXPECT_EQ(board["SELECT"], '1');
    EXPECT_EQ(board["ERROR"], '1');
    const std::string nibble{board["NIBBLE_3"], board["NIBBLE_2"], board["NIBBLE_1"],
                             board["NIBBLE_0"]};
    EXPECT_EQ(nibble, "1101");
    EXPECT_EQ(board["P3_1_RDY_BSY"], '1');
    board.Do({Read(0x379, 0x80)});
    EXPECT_EQ(board["P3_1_RDY_BSY"], '0');
    EXPECT_EQ(board["BUSY"], '0');
}

TEST(BoardDecoder, OnlyTheBoardsPortAndItsOutputsMoveLines) {
    Board board(0x278);
    board.Do({Write(0x378, 0x55), Write(0x37A, 0x17), Read(0x379, 0x58), Write(0x279, 0x00),
              Read(0x278, 0x12), Read(0x27A, 0x00)});
    EXPECT_EQ(board.Byte("D"), -1);
    EXPECT_EQ(board["STROBE"], 'x');
    EXPECT_EQ(board["ACK"], 'x');
    board.Do({Write(0x278, 0x55)});
    EXPECT_EQ(board.Byte("D"), 0x55);
}

TEST(PortChoice, TheTraceShowsItsPort) {
    for (const std::uint16_t base : pc::kParallelPortBases) {
        const std::vector<PortAccess> trace{Write(base, 0, 1), Write(base + 2, 0x17, 2),
                                            Read(base + 1, 0x7F, 3)};
        const wave::PortChoice choice = ChoosePort(trace);
        EXPECT_FALSE(choice.error) << choice.error->message;
        EXPECT_EQ(choice.base, base);
    }
}

TEST(PortChoice, SeveralPortsNeedAChoiceAndAStrangeAddressIsNamed) {
    const std::vector<PortAccess> two{Write(0x278, 0, 1), Write(0x27A, 0x17, 2),
                                      Write(0x378, 0, 3)};
    wave::PortChoice choice = ChoosePort(two);
    ASSERT_TRUE(choice.error);
    EXPECT_EQ(choice.error->line, 3);
    EXPECT_EQ(choice.error->message,
              "beh ovlada LPT2 (0x278) i LPT1 (0x378); jeden vyberte volbou --port");

    choice = ChoosePort(two, 0x378);
    EXPECT_FALSE(choice.error);
    EXPECT_EQ(choice.base, 0x378);
    choice = ChoosePort(two, 0x3BC);
    ASSERT_TRUE(choice.error);
    EXPECT_EQ(choice.error->message, "beh neobsahuje zadny pristup k LPT3 (0x3BC)");

    choice = ChoosePort({Write(0x378, 0, 1), Write(0x37B, 0, 2)});
    ASSERT_TRUE(choice.error);
    EXPECT_EQ(choice.error->line, 2);
    EXPECT_EQ(choice.error->message,
              "adresa 37B neni registr zadneho standardniho paralelniho portu");

    choice = ChoosePort({});
    ASSERT_TRUE(choice.error);
    EXPECT_EQ(choice.error->message, "beh neobsahuje zadny pristup k portu");
}

} // namespace
