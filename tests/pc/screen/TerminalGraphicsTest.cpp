// What the terminal can show besides cells: its answer to the primary device-attributes query.
#include "pc/screen/PtyFixture.h"
#include "pc/screen/TerminalScreen.h"

#include <gtest/gtest.h>

namespace {

using screen_test::Pty;

std::unique_ptr<pc::TerminalScreen> OpenOn(const Pty& pty, pc::ColourMode colours,
                                           bool xterm = false) {
    pc::TerminalOptions options;
    options.colours = colours;
    options.xterm = xterm;
    std::string error;
    auto screen = pc::TerminalScreen::Open(pty.Slave(), pty.Slave(), options, error);
    EXPECT_TRUE(screen) << error;
    return screen;
}

TEST(TerminalGraphics, SixelWhereTheAttributesListThemAndKeysAroundTheAnswerStay) {
    Pty pty;
    auto screen = OpenOn(pty, pc::ColourMode::Ansi16, true);
    ASSERT_TRUE(screen);
    pty.Output();
    pty.Type("x\x1b[?62;4;22cy");
    EXPECT_EQ(screen->Graphics().kind, pc::GraphicsKind::Sixel);
    EXPECT_NE(pty.Output().find("\x1b[c"), std::string::npos) << "the query was sent";
    for (char32_t typed : {U'x', U'y'}) {
        const auto key = screen->Poll(1000);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->character, typed);
    }
    EXPECT_EQ(screen->Graphics().kind, pc::GraphicsKind::Sixel) << "asked once";
    EXPECT_EQ(pty.Output().find("\x1b[c"), std::string::npos);

    screen->ShowGraphics("PICTURE");
    const std::string picture = pty.Output();
    // xterm's sixel display mode for the picture, the user's own setting saved before.
    const std::size_t mode = picture.find("\x1b[?80s\x1b[?80h");
    EXPECT_NE(mode, std::string::npos) << picture;
    EXPECT_LT(mode, picture.find("PICTURE"));
    screen->ShowGraphics("AGAIN"); // a resize shows it again: the mode is set already
    EXPECT_EQ(pty.Output().find("?80s"), std::string::npos);
    screen->Buffer().Fill(pc::Cell{U'a', 0x07});
    screen->Flush();
    const std::string redrawn = pty.Output();
    EXPECT_NE(redrawn.find("\x1b[2J"), std::string::npos) << "every cell drawn again";
    EXPECT_EQ(redrawn.find("\x1b[?80r"), 0u) << "the user's setting back before the text";
    screen->Flush();
    EXPECT_EQ(pty.Output().find("?80r"), std::string::npos) << "given back once";

    // A program that ends while a picture is shown gives the setting back too.
    screen->ShowGraphics("PICTURE");
    pty.Output();
    screen->Restore();
    EXPECT_NE(pty.Output().find("\x1b[?80r"), std::string::npos);
}

TEST(TerminalGraphics, OtherTerminalsWithSixelAreNotSentXtermsModes) {
    Pty pty;
    auto screen = OpenOn(pty, pc::ColourMode::Ansi16);
    ASSERT_TRUE(screen);
    pty.Type("\x1b[?62;4;22c");
    ASSERT_EQ(screen->Graphics().kind, pc::GraphicsKind::Sixel);
    pty.Output();
    screen->ShowGraphics("PICTURE");
    EXPECT_EQ(pty.Output().find("?80"), std::string::npos);
}

TEST(TerminalGraphics, WithoutSixelHalfBlocksInTrueColourOrNothing) {
    struct Case {
        pc::ColourMode colours;
        const char* answer;
        pc::GraphicsKind kind;
    };
    const Case cases[] = {
        {pc::ColourMode::TrueColour, "\x1b[?62;22c", pc::GraphicsKind::HalfBlocks},
        {pc::ColourMode::Ansi16, "\x1b[?1;2c", pc::GraphicsKind::None},
        {pc::ColourMode::TrueColour, "", pc::GraphicsKind::HalfBlocks}, // no answer at all
    };
    for (const Case& c : cases) {
        Pty pty;
        auto screen = OpenOn(pty, c.colours);
        ASSERT_TRUE(screen);
        pty.Type(c.answer);
        EXPECT_EQ(screen->Graphics().kind, c.kind) << c.answer;
    }
}

TEST(TerminalGraphics, ThePaletteIsUsedWhereTheTerminalAnswersForItAndGivenBackAtTheEnd) {
    struct Case {
        pc::ColourMode colours;
        const char* answers; // to the palette query, then to the attributes query
        bool palette;
    };
    const Case cases[] = {
        {pc::ColourMode::TrueColour, "a\x1b]4;0;rgb:0000/0000/0000\x1b\\b\x1b[?62;22c", true},
        {pc::ColourMode::TrueColour, "a\x1b]4;0;rgb:0000/0000/0000\ab\x1b[?62;22c", true},
        {pc::ColourMode::TrueColour, "ab\x1b[?62;22c", false}, // no palette answer
        {pc::ColourMode::Ansi16, "", false},                   // not asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        Pty pty;
        auto screen = OpenOn(pty, c.colours);
        ASSERT_TRUE(screen);
        pty.Output();
        pty.Type(c.answers);
        EXPECT_EQ(screen->UseTerminalPalette(), c.palette);
        const std::string asked = pty.Output();
        EXPECT_EQ(asked.find("\x1b]4;0;?"), c.colours == pc::ColourMode::TrueColour
                                                ? asked.find("\x1b]4;0;?")
                                                : std::string::npos);
        if (c.colours == pc::ColourMode::TrueColour) {
            // The keys typed around the answers stay keys.
            for (char32_t typed : {U'a', U'b'}) {
                const auto key = screen->Poll(1000);
                ASSERT_TRUE(key);
                EXPECT_EQ(key->character, typed);
            }
        }
        screen->Restore();
        EXPECT_EQ(pty.Output().find("\x1b]104"), c.palette ? 0u : std::string::npos)
            << "the terminal's own palette back";
    }
}

} // namespace

namespace {

// Where the environment says sixteen colours, the terminal is asked for its colour 255: one
// that tells it has the 256, and gets the nearest of them; keys typed around the answer stay
// keys.
TEST(TerminalColours, AnAnswerForColour255GivesThe256Colours) {
    struct Case {
        const char* answers; // to the colour query, then to the attributes query
        const char* drawn;   // how a cell of attribute 0x7F is sent
    };
    const Case cases[] = {
        {"a\x1b]4;255;rgb:eeee/eeee/eeee\x1b\\b\x1b[?62;22c", "\x1b[0;38;5;231;48;5;248m"},
        {"a\x1b]4;255;rgb:eeee/eeee/eeee\ab\x1b[?62;22c", "\x1b[0;38;5;231;48;5;248m"},
        {"ab\x1b[?62;22c", "\x1b[0;94;47m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        Pty pty;
        // Raw already, so that the answers typed ahead wait whole for the program.
        termios raw = pty.Settings();
        ::cfmakeraw(&raw);
        ::tcsetattr(pty.Slave(), TCSANOW, &raw);
        pty.Type(c.answers);
        pc::TerminalOptions options;
        options.colours = pc::ColourMode::Ansi16;
        options.askColours = true;
        std::string error;
        auto screen = pc::TerminalScreen::Open(pty.Slave(), pty.Slave(), options, error);
        ASSERT_TRUE(screen) << error;
        EXPECT_NE(pty.Output().find("\x1b]4;255;?"), std::string::npos);
        for (char32_t typed : {U'a', U'b'}) {
            const auto key = screen->Poll(1000);
            ASSERT_TRUE(key);
            EXPECT_EQ(key->character, typed);
        }
        screen->Buffer().Put(3, 3, pc::Cell{U'X', 0x7F});
        screen->Flush();
        EXPECT_NE(pty.Output().find(std::string(c.drawn) + "X"), std::string::npos);
        screen->Restore();
    }
}

} // namespace
