// CIPOVAR-EN.HLP beside CIPOVAR.HLP, as the build put both beside cipovar: the English help holds
// the Czech help's topics under the same numbers and names, each leading where its Czech topic
// leads, in English that fits the help window and quotes the English program's messages; and the
// program opens the help of its language.
#include "app/console/ConsoleStartup.h"
#include "pc/console/MemoryConsole.h"
#include "pc/language/Language.h"
#include "pc/language/Translate.h"
#include "support/TempDir.h"
#include "tv/help/HelpFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The help window is 50 columns wide with its frame.
constexpr std::size_t kTextWidth = 48;

tv::HelpFile Loaded(const std::string& path) {
    std::string error;
    auto file = tv::HelpFile::Load(path, error);
    EXPECT_TRUE(file) << path << ": " << error;
    return file ? std::move(*file) : tv::HelpFile();
}

// The ".topic" lines of a help source, in order: the numbers and the names references use.
std::vector<std::string> TopicLines(const std::string& source) {
    std::ifstream in(source);
    EXPECT_TRUE(in) << source;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".topic ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The texts in double quotes of each topic of a help source, by the topic's first number.
std::map<std::uint16_t, std::vector<std::string>> QuotesByTopic(const std::string& source) {
    std::ifstream in(source);
    EXPECT_TRUE(in) << source;
    std::map<std::uint16_t, std::vector<std::string>> quotes;
    std::vector<std::string>* topic = nullptr;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(".topic ", 0) == 0) {
            topic = &quotes[static_cast<std::uint16_t>(std::stoi(line.substr(7)))];
            continue;
        }
        for (std::size_t open = line.find('"'); topic != nullptr && open != std::string::npos;) {
            const std::size_t close = line.find('"', open + 1);
            if (close == std::string::npos) {
                break;
            }
            topic->push_back(line.substr(open + 1, close - open - 1));
            open = line.find('"', close + 1);
        }
    }
    return quotes;
}

// The text of a topic, its paragraphs one after another.
std::string TextOf(const tv::HelpTopic& topic) {
    std::string text;
    for (const tv::HelpParagraph& paragraph : topic.paragraphs) {
        text += paragraph.text + "\n";
    }
    return text;
}

std::multiset<std::uint16_t> Targets(const tv::HelpTopic& topic) {
    std::multiset<std::uint16_t> targets;
    for (const tv::HelpCrossRef& ref : topic.crossRefs) {
        targets.insert(ref.target);
    }
    return targets;
}

class EnglishHelp : public ::testing::Test {
protected:
    tv::HelpFile czech_ = Loaded(CIPOVAR_HELP_FILE);
    tv::HelpFile english_ = Loaded(CIPOVAR_ENGLISH_HELP_FILE);
};

TEST_F(EnglishHelp, HoldsTheCzechTopicsUnderTheSameNumbersAndNames) {
    ASSERT_FALSE(czech_.TopicNumbers().empty());
    EXPECT_EQ(english_.TopicNumbers(), czech_.TopicNumbers());
    const std::vector<std::string> czech = TopicLines(HELP_SOURCE_DIR "/cipovar.txt");
    EXPECT_EQ(TopicLines(HELP_SOURCE_DIR "/cipovar.en.txt"), czech);
    EXPECT_EQ(czech.size(), czech_.TopicNumbers().size()) << "one number a topic";
}

TEST_F(EnglishHelp, EachTopicLeadsWhereItsCzechTopicLeads) {
    for (const std::uint16_t number : czech_.TopicNumbers()) {
        const tv::HelpTopic topic = english_.Topic(number);
        EXPECT_EQ(Targets(topic), Targets(czech_.Topic(number))) << "topic " << number;
        for (const std::uint16_t target : Targets(topic)) {
            EXPECT_TRUE(english_.HasTopic(target)) << "topic " << number << " -> " << target;
        }
    }
}

TEST_F(EnglishHelp, EveryTopicIsEnglishThatFitsTheWindow) {
    std::set<std::string> titles;
    for (const std::uint16_t number : english_.TopicNumbers()) {
        const tv::HelpTopic topic = english_.Topic(number);
        const tv::HelpTopic czech = czech_.Topic(number);
        ASSERT_FALSE(topic.paragraphs.empty()) << "topic " << number;
        const std::string& title = topic.paragraphs.front().text;
        EXPECT_LE(title.size(), kTextWidth) << "topic " << number << ": '" << title << "'";
        EXPECT_TRUE(titles.insert(title).second) << "topic " << number << ": '" << title << "'";
        for (const tv::HelpParagraph& paragraph : topic.paragraphs) {
            const std::string& text = paragraph.text;
            EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
                << "topic " << number << ": '" << text << "' is not plain ASCII";
            if (!paragraph.reflow) {
                EXPECT_LE(text.size(), kTextWidth) << "topic " << number << ": '" << text << "'";
                continue;
            }
            // Running text the same as in the Czech topic is text left untranslated.
            EXPECT_TRUE(text.empty() ||
                        std::none_of(czech.paragraphs.begin(), czech.paragraphs.end(),
                                     [&](const tv::HelpParagraph& p) { return p.text == text; }))
                << "topic " << number << ": '" << text << "' is the Czech text";
        }
    }
}

// Where the Czech help quotes a whole message of the program, the English help quotes the
// English program's message.
TEST_F(EnglishHelp, QuotesTheMessagesAsTheEnglishProgramShowsThem) {
    pc::ScopedLanguage english(pc::Language::English);
    int quoted = 0;
    for (const auto& [number, quotes] : QuotesByTopic(HELP_SOURCE_DIR "/cipovar.txt")) {
        const std::string text = TextOf(english_.Topic(number));
        for (const std::string& czech : quotes) {
            const char* shown = pc::Tr(czech.c_str());
            if (shown == czech.c_str()) {
                continue; // no message of its own (a part of one, a name, a file's line)
            }
            ++quoted;
            EXPECT_NE(text.find(shown), std::string::npos)
                << "topic " << number << " quotes \"" << czech << "\", shown as \"" << shown
                << "\"";
        }
    }
    EXPECT_GE(quoted, 10) << "the quoted messages are found in the catalogue";
}

// The help file the windowed program's start-up chooses, for a program in programDirectory.
std::string HelpFileOfStartUp(const std::string& programDirectory) {
    const test_support::TempDir dir;
    pc::MemoryConsole console;
    data::WorkData work;
    data::ProgSettings settings;
    app::ConsoleStartup startup(console, work, settings, {}, programDirectory,
                                dir.File("cipovar.cfg"));
    EXPECT_EQ(startup.Run(), app::ConsoleStartup::Next::Windowed);
    return startup.HelpFileName;
}

TEST(HelpLanguage, TheProgramOpensTheHelpOfItsLanguage) {
    const std::string programDirectory = CIPOVAR_DIRECTORY "/";
    for (const auto& [language, file] : {std::pair{pc::Language::Czech, "CIPOVAR.HLP"},
                                         std::pair{pc::Language::English, "CIPOVAR-EN.HLP"}}) {
        pc::ScopedLanguage chosen(language);
        EXPECT_EQ(HelpFileOfStartUp(programDirectory), programDirectory + file);
        // A topic the file lacks says so in the same language.
        EXPECT_EQ(tv::HelpFile().Topic(65535).paragraphs.at(0).text,
                  language == pc::Language::English ? "There is no help for this item."
                                                    : "Pro tuto polozku neni napoveda definovana.");
    }
}

TEST(HelpLanguage, AnEnglishRunWithOnlyTheCzechHelpBesideItOpensThat) {
    test_support::TempDir dir;
    const std::string programDirectory = dir.File("bin") + "/";
    std::filesystem::create_directories(programDirectory);
    std::filesystem::copy_file(CIPOVAR_DIRECTORY "/CIPOVAR.HLP", programDirectory + "CIPOVAR.HLP");
    pc::ScopedLanguage english(pc::Language::English);
    EXPECT_EQ(HelpFileOfStartUp(programDirectory), programDirectory + "CIPOVAR.HLP");
}

} // namespace
