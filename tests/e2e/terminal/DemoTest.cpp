// tvdemo in a real terminal: the framework on the terminal backend, driven by keys and mouse
// reports through tmux.
#include "ProgramInTmux.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class DemoTest : public test_support::ProgramInTmux {
protected:
    void Start(int width = 80, int height = 25) {
        StartProgram(TVDEMO_BINARY, "Alt-X Konec", width, height);
    }
    bool WaitFor(const std::string& text) { return tmux_->WaitFor(text); }
    const std::string& Screen() const { return tmux_->LastScreen(); }
    // Ends the demo the way a user does: Alt+X and Yes in the warning box.
    void Quit() {
        tmux_->SendKeys({"M-x"});
        ASSERT_TRUE(WaitFor("Ukoncit ukazku?")) << Screen();
        EXPECT_NE(Screen().find("Varovani"), std::string::npos);
        tmux_->SendKeys({"Enter"});
        ExpectRestored("program-exit=0", "Alt-X Konec");
    }
};

TEST_F(DemoTest, MenuOpensByAltLetterWithItsHint) {
    Start();
    tmux_->SendKeys({"M-s"});
    ASSERT_TRUE(WaitFor("Dialog se vstupnim polem")) << Screen();
    EXPECT_NE(Screen().find("Dialog..."), std::string::npos);
    EXPECT_NE(Screen().find("Alt-X"), std::string::npos);
    tmux_->SendKeys({"Down"});
    ASSERT_TRUE(WaitFor("Okna se zpravami")) << Screen();
    tmux_->SendKeys({"Escape"});
    tmux_->SendKeys({"Escape"});
    Quit();
}

TEST_F(DemoTest, DialogControlsAnswerKeys) {
    Start();
    tmux_->SendKeys({"F2"});
    ASSERT_TRUE(WaitFor("Ukazkovy dialog")) << Screen();
    tmux_->SendKeys({"-l", "Pokus"});
    tmux_->SendKeys({"Tab"});   // check boxes
    tmux_->SendKeys({"Space"}); // "Overit"
    tmux_->SendKeys({"M-r"});   // the label's hot letter selects the radio buttons
    tmux_->SendKeys({"Right"}); // "Rychle"
    tmux_->SendKeys({"Enter"}); // the default button
    ASSERT_TRUE(WaitFor("Jmeno: Pokus")) << Screen();
    EXPECT_NE(Screen().find("Volby: 1, rychlost: 2"), std::string::npos) << Screen();
    EXPECT_NE(Screen().find("Informace"), std::string::npos) << Screen();
    tmux_->SendKeys({"Enter"});
    Quit();
}

TEST_F(DemoTest, MessageBoxEndsWithEsc) {
    Start();
    tmux_->SendKeys({"F3"});
    ASSERT_TRUE(WaitFor("Potvrd")) << Screen();
    EXPECT_NE(Screen().find("Ano"), std::string::npos);
    tmux_->SendKeys({"Escape"});
    ASSERT_TRUE(WaitFor("Vybrano: Zrus")) << Screen();
    tmux_->SendKeys({"Enter"});
    Quit();
}

TEST_F(DemoTest, MouseClickOpensTheMenuAndIsLogged) {
    Start();
    // Press and release on "Soubor" in the menu bar (row 1, column 3, 1-based).
    tmux_->SendBytes("\x1b[<0;3;1M\x1b[<0;3;1m");
    ASSERT_TRUE(WaitFor("Dialog...")) << Screen();
    tmux_->SendKeys({"Escape"});
    tmux_->SendKeys({"Escape"});
    ASSERT_TRUE(WaitFor("mys dole 2,0")) << Screen();
    Quit();
}

TEST_F(DemoTest, KeysReachTheApplicationWithTheirCodes) {
    Start();
    tmux_->SendKeys({"C-PPage"});
    ASSERT_TRUE(WaitFor("klavesa 8400")) << Screen();
    tmux_->SendKeys({"KP+"});
    ASSERT_TRUE(WaitFor("klavesa 4E2B")) << Screen();
    tmux_->SendKeys({"q"});
    ASSERT_TRUE(WaitFor("klavesa 1071 shift 00 'q'")) << Screen();
    Quit();
}

TEST_F(DemoTest, ClosingTheEventWindowThenTypingKeepsTheDemoRunning) {
    Start();
    tmux_->SendKeys({"M-F3"}); // closes "Udalosti", the active window
    tmux_->SendKeys({"q"});
    tmux_->SendKeys({"M-s", "u"}); // "Soubor", "Udalosti" opens it again, empty
    ASSERT_TRUE(WaitFor("Udalosti")) << Screen();
    tmux_->SendKeys({"w"});
    ASSERT_TRUE(WaitFor("klavesa 1177 shift 00 'w'")) << Screen();
    EXPECT_EQ(Screen().find("'q'"), std::string::npos) << Screen();
    Quit();
}

TEST_F(DemoTest, LaysItselfOutAgainWhenTheTerminalResizes) {
    Start();
    tmux_->Resize(100, 30);
    ASSERT_TRUE(tmux_->WaitFor("Alt-X Konec")) << Screen();
    // Poll until the status line has moved to the new bottom row.
    bool moved = false;
    for (int attempt = 0; attempt < 500 && !moved; ++attempt) {
        const auto rows = test_support::Rows(tmux_->Capture());
        moved = rows.size() == 30 && rows[29].find("Alt-X Konec") != std::string::npos;
    }
    EXPECT_TRUE(moved) << tmux_->Capture();
    Quit();
}

} // namespace
