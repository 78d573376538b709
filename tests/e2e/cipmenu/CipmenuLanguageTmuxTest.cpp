// cipmenu's language as the user's environment chooses it: the real binary in a tmux terminal on
// the simulated board, an English desktop (LANG=en_US.UTF-8) next to the same desktop with
// LANGUAGE=cs and next to a script's LANG=C, and its usage text in both languages.
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/TerminalRun.h"
#include "support/Tmux.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using test_support::Quoted;
using test_support::ReadAll;

// The variables of the run's language, as a shell prefix: LANGUAGE and the locale variables the
// test's own environment may hold are removed first.
constexpr char kEnglishDesktop[] = "LANG=en_US.UTF-8";
constexpr char kCzechOnEnglishDesktop[] = "LANGUAGE=cs LANG=en_US.UTF-8";
constexpr char kScript[] = "LANG=C";

// cipmenu with one burn file in a fresh folder of an 80x25 tmux window.
class CipmenuWindow {
public:
    CipmenuWindow(const std::string& language, bool noticeRead) {
        std::ofstream(folder_.Path() / "blink.bin", std::ios::binary) << std::string(100, '\x33');
        if (noticeRead) {
            std::ofstream(folder_.Path() / "read_me.txt") << "read\n";
        }
        const std::string run = "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG " + language +
                                " CIPOVAR_BOARD=sim CIPOVAR_SIM_CHIP=chip.bin " +
                                Quoted(CIPMENU_BINARY) + " blink.bin";
        const std::string script =
            "cd " + Quoted(folder_.Path().string()) + " && " +
            test_support::RecordedTerminalRun(run, folder_.Path(), "stty -g > {}") + "; sleep 600";
        tmux_ = std::make_unique<test_support::Tmux>("sh -c " + Quoted(script), 80, 25,
                                                     tmuxFolder_.Path());
    }
    const fs::path& Folder() const { return folder_.Path(); }
    bool WaitFor(const std::string& text) { return tmux_->WaitFor(text, std::chrono::seconds(30)); }
    // Waits for the text, then types the keys; false when the text never came.
    bool Answer(const std::string& shown, const std::string& keys) {
        if (!WaitFor(shown)) {
            return false;
        }
        tmux_->SendText(keys);
        return true;
    }
    std::string Screen() const { return tmux_->Capture(); }
    std::optional<int> ExitStatus() { return test_support::RecordedExitStatus(folder_.Path()); }

private:
    test_support::TempDir folder_;
    test_support::TempDir tmuxFolder_;
    std::unique_ptr<test_support::Tmux> tmux_;
};

TEST(CipmenuLanguageTmuxTest, AnEnglishDesktopGetsTheMenuInEnglishAndLanguageCsTheCzechOne) {
    // All three at once: each calibrates its loop for a second.
    CipmenuWindow english(kEnglishDesktop, false);
    CipmenuWindow czech(kCzechOnEnglishDesktop, true);
    CipmenuWindow script(kScript, true);

    // A new user: the notice file is written in English and paged, then the switch-on prompt.
    ASSERT_TRUE(english.Answer("Please note :", " ")) << english.Screen();
    ASSERT_TRUE(english.Answer("About the program :", " ")) << english.Screen();
    ASSERT_TRUE(english.Answer("Switch the programmer on", " ")) << english.Screen();
    ASSERT_TRUE(czech.Answer("Zapni programator ATMELu", " ")) << czech.Screen();
    ASSERT_TRUE(script.Answer("Zapni programator ATMELu", " ")) << script.Screen();

    ASSERT_TRUE(english.WaitFor("X, ESC) Exit")) << english.Screen();
    const std::string menu = english.Screen();
    for (const char* line :
         {"ATMEL 89C2051/2k FLASH EPROM programmer - Version 2.7 - 20.1.1996",
          " 1)   Program the chip (no erase)\n", "   2) File to program: blink.bin\n",
          " 3)   Read the chip and save it to disk\n", "   4) File to save to: ????????.bin\n",
          "   6) Read signature byte\n", " 7)   Erase the chip\n", " 8)   Program lock bits\n",
          " 0)   Select parallel port - 278H\n", "D) switch debug mode on\n",
          "\n                                 Press a key\n", "SIMULATED programmer"}) {
        EXPECT_NE(menu.find(line), std::string::npos) << line << " in\n" << menu;
    }
    EXPECT_EQ(ReadAll(english.Folder() / "read_me.txt").rfind("Please note :", 0), 0u);

    // Exactly the Czech menu, the same screen as a script's under LANG=C.
    ASSERT_TRUE(czech.WaitFor("X, ESC) exit")) << czech.Screen();
    ASSERT_TRUE(script.WaitFor("X, ESC) exit")) << script.Screen();
    const std::string czechMenu = czech.Screen();
    EXPECT_EQ(czechMenu, script.Screen());
    for (const char* line :
         {"   2) Jmeno souboru na disku pro vypalovani= blink.bin\n",
          " 0)   Nastaveni aktualniho paraelniho portu - 278H\n",
          "\n                                 Stiskni klavesu\n", "SIMULOVANY programator"}) {
        EXPECT_NE(czechMenu.find(line), std::string::npos) << line << " in\n" << czechMenu;
    }

    // One item through: the signature read's result screen, then the end.
    ASSERT_TRUE(english.Answer("X, ESC) Exit", "6")) << english.Screen();
    ASSERT_TRUE(english.WaitFor("Signature byte read=001e hex,  00011110 bin\n"
                                "Press a key to return to the menu"))
        << english.Screen();
    ASSERT_TRUE(english.Answer("Press a key to return to the menu", " "));
    ASSERT_TRUE(english.Answer("X, ESC) Exit", "x")) << english.Screen();
    ASSERT_TRUE(czech.Answer("X, ESC) exit", "6")) << czech.Screen();
    ASSERT_TRUE(czech.Answer("Precteny signature byte=001e hexa,  00011110 bin", " "))
        << czech.Screen();
    ASSERT_TRUE(czech.Answer("X, ESC) exit", "x")) << czech.Screen();
    ASSERT_TRUE(script.Answer("X, ESC) exit", "x")) << script.Screen();

    EXPECT_EQ(english.ExitStatus(), 0);
    EXPECT_NE(english.Screen().find(
                  "cipmenu - part of the cipovar project, distributed under the MIT licence"),
              std::string::npos)
        << english.Screen();
    EXPECT_EQ(czech.ExitStatus(), 0);
    EXPECT_EQ(script.ExitStatus(), 0);
    EXPECT_NE(czech.Screen().find("cipmenu - soucast projektu cipovar, sireno pod licenci MIT"),
              std::string::npos)
        << czech.Screen();
}

TEST(CipmenuLanguageTmuxTest, TheUsageIsEnglishOnAnEnglishDesktopAndCzechWithLanguageCs) {
    const test_support::TempDir scratch;
    const auto usage = [&](const test_support::Environment& language) {
        test_support::Environment environment{
            {"LANGUAGE", std::nullopt}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}};
        environment.Add(language);
        const test_support::Finished run = test_support::RunProgram(
            CIPMENU_BINARY, {"--help"}, scratch.Path().string(), {}, environment);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "");
        return run.out;
    };
    EXPECT_EQ(usage({{"LANG", "en_US.UTF-8"}}),
              "Usage: cipmenu [<file>]\n"
              "<file> - a 2 KB binary file that item 1 programs into the chip\n"
              "   (without it, item 2 gives the name)\n"
              "--help, -h - this help\n"
              "--version, -V - the program's version\n");
    const std::string czech = usage({{"LANGUAGE", "cs"}, {"LANG", "en_US.UTF-8"}});
    EXPECT_EQ(czech.rfind("Pouziti: cipmenu [<soubor>]\n", 0), 0u) << czech;
    EXPECT_EQ(czech, usage({{"LANG", "C"}}));
}

} // namespace
