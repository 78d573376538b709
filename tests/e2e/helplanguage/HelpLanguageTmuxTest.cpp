// F1 in the windowed cipovar in a real terminal (tmux), started with the environment of an
// English desktop and with LANGUAGE=cs beside it: in the About box, the switch-on prompt and
// the insert prompt of the start-up, the help window shows the topic of that place from the
// help file of the program's language, and nothing of the other one. The boxes' and menus' own
// texts are not looked at: only the help window's.
#include "e2e/terminal/ProgramInTmux.h"
#include "tv/help/HelpFile.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct Run {
    const char* name;
    const char* environment; // shell words before the program
    bool english;
};

void PrintTo(const Run& run, std::ostream* out) {
    *out << run.name;
}

// The opening words of a topic's text under its title: short enough to stand on the first row
// the help window gives that paragraph.
std::string OpeningWords(const char* helpFile, std::uint16_t topic) {
    std::string error;
    const auto file = tv::HelpFile::Load(helpFile, error);
    EXPECT_TRUE(file) << helpFile << ": " << error;
    if (!file) {
        return "(no help file)";
    }
    const tv::HelpTopic text = file->Topic(topic);
    EXPECT_GE(text.paragraphs.size(), 3u) << topic;
    return text.paragraphs.size() < 3 ? "(no text)" : text.paragraphs[2].text.substr(0, 24);
}

class HelpLanguageTest : public test_support::ProgramInTmux,
                         public ::testing::WithParamInterface<Run> {
protected:
    void Start() {
        const std::string d = dir_.Path().string();
        std::ofstream(dir_.Path() / "run.sh")
            << "cd " << d << " && unset LANGUAGE LC_ALL LC_MESSAGES && " << GetParam().environment
            << " CIPOVAR_BOARD=sim CIPOVAR_SIM_CHIP=" << d << "/chip.sim exec " CIPOVAR_BINARY
            << " 2>" << d << "/stderr.txt\n";
        // The About box shows the chip family's name in either language.
        StartProgram("sh " + d + "/run.sh", "AT89CX051", 80, 25);
    }
    // F1 shows the topic from the help of the run's language, then Esc closes it.
    void ExpectHelpOn(std::uint16_t topic) {
        const bool english = GetParam().english;
        const std::string shown =
            OpeningWords(english ? CIPOVAR_ENGLISH_HELP_FILE : CIPOVAR_HELP_FILE, topic);
        const std::string other =
            OpeningWords(english ? CIPOVAR_HELP_FILE : CIPOVAR_ENGLISH_HELP_FILE, topic);
        tmux_->SendKeys({"F1"});
        ASSERT_TRUE(tmux_->WaitFor(shown)) << "topic " << topic << "\n" << tmux_->LastScreen();
        EXPECT_EQ(tmux_->LastScreen().find(other), std::string::npos) << tmux_->LastScreen();
        tmux_->SendKeys({"Escape"});
        ASSERT_TRUE(tmux_->WaitGone(shown)) << tmux_->LastScreen();
    }
};

TEST_P(HelpLanguageTest, F1ShowsTheTopicsOfTheStartUpInTheProgramsLanguage) {
    Start();
    ASSERT_NO_FATAL_FAILURE(ExpectHelpOn(12)); // the About box
    tmux_->SendKeys({"Enter"});
    ASSERT_NO_FATAL_FAILURE(ExpectHelpOn(34)); // "connect and switch on the programmer"
    tmux_->SendKeys({"Enter"});
    ASSERT_NO_FATAL_FAILURE(ExpectHelpOn(35)); // "now insert the chip"
    tmux_->SendKeys({"Enter"});
    // The Data menu is open now: closed, then Alt-X and its confirmation end the program.
    tmux_->SendKeys({"Escape"});
    tmux_->SendKeys({"M-x"});
    tmux_->SendKeys({"Enter"});
    ExpectRestored("program-exit=0", "AT89CX051");
}

INSTANTIATE_TEST_SUITE_P(Languages, HelpLanguageTest,
                         ::testing::Values(Run{"English", "LANG=en_US.UTF-8", true},
                                           Run{"CzechBesideEnglish", "LANGUAGE=cs LANG=en_US.UTF-8",
                                               false}),
                         [](const ::testing::TestParamInfo<Run>& run) { return run.param.name; });

} // namespace
