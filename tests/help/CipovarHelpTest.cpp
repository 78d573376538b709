// CIPOVAR.HLP as the build put it beside cipovar: a topic for every help context the program
// sets, topics a user can tell apart and read in the help window, and an index that leads to
// every one of them.
#include "app/HelpContexts.h"
#include "app/console/ConsoleTexts.h"
#include "pc/console/MemoryConsole.h"
#include "tv/Keys.h"
#include "tv/help/HelpFile.h"
#include "tv/help/HelpViewer.h"
#include "tv/testing/Harness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The program's help window: 50 by 18 with its frame, so topics are laid out 48 columns wide.
constexpr int kWindowWidth = 50;
constexpr int kWindowHeight = 18;
constexpr int kTextWidth = kWindowWidth - 2;

class CipovarHelp : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto loaded = tv::HelpFile::Load(CIPOVAR_HELP_FILE, error);
        ASSERT_TRUE(loaded) << CIPOVAR_HELP_FILE << ": " << error;
        file_ = std::move(*loaded);
    }

    // The first paragraph of a topic: the line that names the place it explains.
    std::string Title(std::uint16_t topic) const {
        return file_.Topic(topic).paragraphs.at(0).text;
    }

    tv::HelpFile file_;
};

TEST_F(CipovarHelp, HoldsATopicForEveryHelpContextAndNoOther) {
    std::vector<std::uint16_t> contexts(app::hc::kHelpContexts.begin(),
                                        app::hc::kHelpContexts.end());
    std::sort(contexts.begin(), contexts.end());
    ASSERT_EQ(std::adjacent_find(contexts.begin(), contexts.end()), contexts.end())
        << "a help context is listed twice";
    for (const std::uint16_t context : contexts) {
        EXPECT_TRUE(file_.HasTopic(context)) << "no topic for help context " << context;
    }
    // A topic under a number no place sets is one that F1 never reaches: a mistyped number,
    // unless the index leads to it.
    contexts.insert(contexts.end(), app::hc::kIndexTopics.begin(), app::hc::kIndexTopics.end());
    std::sort(contexts.begin(), contexts.end());
    EXPECT_EQ(file_.TopicNumbers(), contexts);
}

TEST_F(CipovarHelp, EachTopicOpensWithItsOwnOneLineTitleAndFitsTheWindow) {
    std::map<std::string, std::uint16_t> titles;
    for (const std::uint16_t number : file_.TopicNumbers()) {
        const tv::HelpTopic topic = file_.Topic(number);
        ASSERT_FALSE(topic.paragraphs.empty()) << "topic " << number;
        const std::string title = Title(number);
        EXPECT_TRUE(topic.paragraphs[0].reflow) << "topic " << number;
        EXPECT_LE(title.size(), static_cast<std::size_t>(kTextWidth))
            << "topic " << number << ": title '" << title << "' takes more than one line";
        EXPECT_TRUE(topic.crossRefs.empty() || topic.crossRefs.front().paragraph > 0)
            << "topic " << number << ": the title holds a cross-reference";
        const auto [other, fresh] = titles.emplace(title, number);
        EXPECT_TRUE(fresh) << "topics " << other->second << " and " << number
                           << " share the title '" << title << "'";
        for (const tv::HelpParagraph& paragraph : topic.paragraphs) {
            // The program's texts are Czech without diacritics, and so is its help.
            EXPECT_TRUE(std::all_of(paragraph.text.begin(), paragraph.text.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                << "topic " << number << ": '" << paragraph.text << "' is not plain ASCII";
            // A fixed line is cut at the window's edge (ASCII: one byte a column).
            if (!paragraph.reflow) {
                EXPECT_LE(paragraph.text.size(), static_cast<std::size_t>(kTextWidth))
                    << "topic " << number << ": '" << paragraph.text << "' is cut";
            }
        }
    }
}

TEST_F(CipovarHelp, EveryTopicLeadsBackToTheIndex) {
    for (const std::uint16_t number : file_.TopicNumbers()) {
        if (number == app::hc::Index) {
            continue;
        }
        const tv::HelpTopic topic = file_.Topic(number);
        EXPECT_TRUE(
            std::any_of(topic.crossRefs.begin(), topic.crossRefs.end(),
                        [](const tv::HelpCrossRef& ref) { return ref.target == app::hc::Index; }))
            << "topic " << number;
    }
}

// The whole text of a topic, its paragraphs one after another.
std::string TextOf(const tv::HelpTopic& topic) {
    std::string text;
    for (const tv::HelpParagraph& paragraph : topic.paragraphs) {
        text += paragraph.text + "\n";
    }
    return text;
}

TEST_F(CipovarHelp, TheIndexNamesWhatARunMeetsOutsideTheMenus) {
    const struct {
        const char* entry;
        std::uint16_t topic;
    } entries[] = {{"Prikazovy radek", app::hc::CommandLine},
                   {"Radkovy rezim", app::hc::LineMode},
                   {"Simulovany programator", app::hc::SimulatedBoard},
                   {"Zaznam portu a prubehy", app::hc::PortTrace}};
    const tv::HelpTopic index = file_.Topic(app::hc::Index);
    const std::string text = TextOf(index);
    for (const auto& e : entries) {
        SCOPED_TRACE(e.entry);
        EXPECT_EQ(Title(e.topic).rfind(e.entry, 0), 0u) << Title(e.topic);
        // The entry is a cross-reference of the index to its topic, under its own name.
        EXPECT_TRUE(std::any_of(
            index.crossRefs.begin(), index.crossRefs.end(), [&](const tv::HelpCrossRef& ref) {
                const std::string& line = index.paragraphs.at(ref.paragraph).text;
                return ref.target == e.topic && line.compare(ref.offset, ref.length, e.entry) == 0;
            }));
    }
}

TEST_F(CipovarHelp, TheCommandLineTopicNamesEveryOptionOfTheUsageText) {
    pc::MemoryConsole console;
    app::WriteUsage(console);
    std::istringstream usage(console.Output());
    const std::string topic = TextOf(file_.Topic(app::hc::CommandLine));
    int options = 0;
    for (std::string word; usage >> word;) {
        while (!word.empty() && (word.back() == ',' || word.back() == ')')) {
            word.pop_back();
        }
        if (word.size() > 1 && word[0] == '/') {
            ++options;
            EXPECT_NE(topic.find(word), std::string::npos) << word;
        }
    }
    EXPECT_GE(options, 15) << console.Output();
}

TEST_F(CipovarHelp, TheSimulatedBoardTopicTellsTheRowsTheVariablesAndTheChipFile) {
    const std::string topic = TextOf(file_.Topic(app::hc::SimulatedBoard));
    for (const char* word :
         {"SIMULOVANYM programatorem", "[F4 cele hlaseni]", "CIPOVAR_BOARD", "CIPOVAR_SIM ",
          "CIPOVAR_SIM_CHIP", ".local/state/cipovar", "pouziva jiny beh programu"}) {
        EXPECT_NE(topic.find(word), std::string::npos) << word;
    }
    const std::string trace = TextOf(file_.Topic(app::hc::PortTrace));
    for (const char* word : {"CIPOVAR_TRACE", "cipovar-wave", "gtkwave-byte-write.tcl"}) {
        EXPECT_NE(trace.find(word), std::string::npos) << word;
    }
}

TEST_F(CipovarHelp, TopicsSayWhatTheProgramDoesWithFailedReadsPalettesAndHelpFiles) {
    // A failed read leaves the working memory as it was; the help is looked for in the data
    // directory too; cipovar.pal holds one palette; a cipovar.cfg that is not a file stays.
    const struct {
        std::uint16_t topic;
        const char* says;
        const char* never;
    } cases[] = {{app::hc::FileOpened, "beze zmeny", "zcasti nactena"},
                 {app::hc::MemoryEmpty, "nemeni", "nepovedlo"},
                 {app::hc::MenuHelp, "share/cipovar", "kdyz tam neni, program to ohlasi"},
                 {app::hc::Colors, "jedinou sadu barev", "ostatni rezimy maji sve"},
                 {app::hc::SettingsSaveFailed, "nez obycejny soubor", nullptr}};
    for (const auto& c : cases) {
        const std::string text = TextOf(file_.Topic(c.topic));
        EXPECT_NE(text.find(c.says), std::string::npos) << c.topic << ": " << text;
        if (c.never != nullptr) {
            EXPECT_EQ(text.find(c.never), std::string::npos) << c.topic << ": " << text;
        }
    }
}

TEST_F(CipovarHelp, ViewerOnTheIndexFollowsEachReferenceToItsTopic) {
    const tv::HelpTopic index = file_.Topic(app::hc::Index);
    std::set<std::uint16_t> targets;
    for (const tv::HelpCrossRef& ref : index.crossRefs) {
        targets.insert(ref.target);
    }
    std::set<std::uint16_t> others;
    for (const std::uint16_t number : file_.TopicNumbers()) {
        if (number != app::hc::Index) {
            others.insert(number);
        }
    }
    EXPECT_EQ(targets, others) << "the index must lead to every other topic";

    tv::testing::Harness h;
    tv::HelpHistory history;
    tv::HelpWindow window(tv::Rect(0, 0, kWindowWidth, kWindowHeight), "Napoveda programu Cipovar",
                          file_, history, app::hc::Index);
    // The window sits at the top left, so a topic's first line is row 1 from column 1.
    // Reference i is reached by i Tabs from the top of the index (the first is selected there).
    for (std::size_t i = 0; i < index.crossRefs.size(); ++i) {
        h.Then([&, i] {
            EXPECT_EQ(window.Viewer().Topic(), app::hc::Index);
            EXPECT_EQ(h.FindInRow(1, Title(app::hc::Index)), 1);
            for (std::size_t tab = 0; tab < i; ++tab) {
                h.Key(tv::kbTab);
            }
            h.Key(tv::kbEnter);
        });
        h.Then([&, i] {
            const std::uint16_t target = index.crossRefs[i].target;
            EXPECT_EQ(window.Viewer().Topic(), target) << "reference " << i;
            EXPECT_EQ(h.FindInRow(1, Title(target)), 1) << "reference " << i;
            h.Key(tv::kbAltF1);
        });
    }
    h.Then([&] {
        EXPECT_EQ(window.Viewer().Topic(), app::hc::Index);
        h.Key(tv::kbEsc);
    });
    EXPECT_EQ(h.Exec(window), tv::cmCancel);
    EXPECT_FALSE(h.EndedByScript());
}

} // namespace
