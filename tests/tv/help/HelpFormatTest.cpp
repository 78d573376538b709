#include "tv/help/HelpFile.h"
#include "tv/help/HelpHistory.h"
#include "tv/help/HelpLayout.h"
#include "tv/help/HelpSource.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tv {
namespace {

const char* const kSource = R"(# a comment before the first topic
.topic 1 index
Welcome. See {the file dialog|files}
and {topic five|5} too.
# a comment inside a paragraph does not break it

 fixed  line {x|1}
##hash and {{braces}}
..dot
.topic 5,6
Five.
.topic 9,11 files
Files.


)";

HelpFile Compiled(const char* source) {
    const HelpCompileResult result = CompileHelpSource(source);
    EXPECT_FALSE(result.error) << result.error->line << ": " << result.error->message;
    std::string error;
    auto file = HelpFile::Parse(EncodeHelpFile(result.entries), error);
    EXPECT_TRUE(file) << error;
    return file ? *file : HelpFile{};
}

TEST(HelpSource, CompilesParagraphsFixedLinesReferencesAndAliases) {
    const HelpFile file = Compiled(kSource);
    EXPECT_EQ(file.TopicNumbers(), (std::vector<std::uint16_t>{1, 5, 6, 9, 11}));

    const HelpTopic index = file.Topic(1);
    const std::vector<HelpParagraph> paragraphs{
        {true, "Welcome. See the file dialog and topic five too."},
        {false, ""},
        {false, " fixed  line x"},
        {true, "#hash and {braces} .dot"},
    };
    EXPECT_EQ(index.paragraphs, paragraphs);
    const std::vector<HelpCrossRef> refs{{0, 13, 15, 9}, {0, 33, 10, 5}, {2, 13, 1, 1}};
    EXPECT_EQ(index.crossRefs, refs);

    EXPECT_EQ(file.Topic(5), file.Topic(6));
    EXPECT_EQ(file.Topic(11).paragraphs, (std::vector<HelpParagraph>{{true, "Files."}}));
}

TEST(HelpSource, MissingTopicShowsTheProgramsText) {
    HelpFile file = Compiled(kSource);
    EXPECT_FALSE(file.HasTopic(2));
    EXPECT_EQ(file.Topic(2).paragraphs,
              (std::vector<HelpParagraph>{{true, "Pro tuto polozku neni napoveda definovana."}}));
    file.SetMissingTopicText("nothing here");
    EXPECT_EQ(file.Topic(2).paragraphs[0].text, "nothing here");
    EXPECT_TRUE(file.Topic(2).crossRefs.empty());
}

TEST(HelpSource, RejectsBrokenSourcesWithTheirLine) {
    struct Case {
        const char* source;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"", 1, "defines no topic"},
        {"# only a comment\n", 1, "defines no topic"},
        {"\nText first\n.topic 1\n", 2, "before the first .topic"},
        {".topic\n", 1, "needs a topic number"},
        {".topic 70000\n", 1, "bad topic number '70000'"},
        {".topic 1x\n", 1, "bad topic number '1x'"},
        {".topic 1,\n", 1, "bad topic number ''"},
        {".topic 1\nA\n.topic 2,1\n", 3, "topic 1 is defined twice (first on line 1)"},
        {".topic 1 a\n.topic 2 a\n", 2, "name 'a' is used twice (first on line 1)"},
        {".topic 1 9lives\n", 1, "bad topic name"},
        {".topic 1 a b\n", 1, "found 'b'"},
        {".topic 1\n.include x\n", 2, "unknown directive '.include'"},
        {".topic 1\nsee {here|2\n", 2, "not closed"},
        {".topic 1\nsee here}\n", 2, "'}' without '{'"},
        {".topic 1\nsee {a {b|1}|1}\n", 2, "'{' inside"},
        {".topic 1\nsee {here}\n", 2, "needs '|'"},
        {".topic 1\nsee { |1}\n", 2, "without text"},
        {".topic 1\nsee {here| }\n", 2, "without a target"},
        {".topic 1\nok\n\nsee {here|7}\n.topic 2\n", 4, "unknown topic '7'"},
        {".topic 1\nsee {here|nowhere}\n", 2, "unknown topic 'nowhere'"},
        {".topic 1\nbad \xC3\x28 byte\n", 2, "not valid UTF-8"},
        {".topic 1\nbell \x07\n", 2, "control character 7 (U+0007)"},
        {".topic 1\n  fixed \x7F\n", 2, "control character 127 (U+007F)"},
        // C1 controls, which the reader refuses too: the first, NEL and the last.
        {".topic 1\nok\nnext \xC2\x80\n", 3, "control character 128 (U+0080)"},
        {".topic 1\nline \xC2\x85 break\n", 2, "(U+0085)"},
        {".topic 1\n see {a\xC2\x9F|1}\n", 2, "(U+009F)"},
    };
    for (const Case& c : cases) {
        const HelpCompileResult result = CompileHelpSource(c.source);
        ASSERT_TRUE(result.error) << c.source;
        EXPECT_EQ(result.error->line, c.line) << c.source;
        EXPECT_NE(result.error->message.find(c.message), std::string::npos)
            << c.source << " -> " << result.error->message;
        EXPECT_TRUE(result.entries.empty());
    }
}

TEST(HelpFile, RefusesEveryTruncationAndDamagedFields) {
    const HelpCompileResult result = CompileHelpSource(kSource);
    ASSERT_FALSE(result.error);
    const std::vector<std::uint8_t> good = EncodeHelpFile(result.entries);
    std::string error;
    ASSERT_TRUE(HelpFile::Parse(good, error)) << error;
    for (std::size_t size = 0; size < good.size(); ++size) {
        std::span<const std::uint8_t> prefix(good.data(), size);
        EXPECT_FALSE(HelpFile::Parse(prefix, error)) << "accepted " << size << " bytes";
    }

    // Offsets of fields in the file above: header 12 bytes, 5 index entries of 6 bytes,
    // then the record of topic 1: paragraph count, flags, length, text ...
    const std::size_t record = 12 + 5 * 6;
    struct Damage {
        std::size_t at;
        std::uint8_t value;
        const char* why;
    };
    const Damage damages[] = {
        {0, 'X', "not a help file"},
        {8, 2, "version 2"},
        {12 + 6, 0, "ascending"},           // second number 0 after 1
        {14, 0xFF, "past the end"},         // record offset far beyond the file
        {record + 2, 7, "paragraph flags"}, // flags of paragraph 0
        {record + 5, 0xC3, "UTF-8"},        // first text byte starts a broken sequence
        {record + 5, 0x01, "control character"},
    };
    for (const Damage& d : damages) {
        std::vector<std::uint8_t> bad = good;
        bad[d.at] = d.value;
        EXPECT_FALSE(HelpFile::Parse(bad, error)) << d.why;
        EXPECT_NE(error.find(d.why), std::string::npos) << error;
    }
}

TEST(HelpFile, RefusesCrossReferencesOutsideTheirText) {
    auto encoded = [](HelpCrossRef ref) {
        HelpFileEntry entry{{1}, {{{true, "ab\xC3\xA9"}}, {ref}}};
        return EncodeHelpFile({entry});
    };
    std::string error;
    EXPECT_TRUE(HelpFile::Parse(encoded({0, 2, 2, 1}), error)) << error;
    const HelpCrossRef bad[] = {
        {1, 0, 1, 1}, // no such paragraph
        {0, 3, 2, 1}, // past the text
        {0, 3, 1, 1}, // starts inside a code point
        {0, 2, 1, 1}, // ends inside a code point
        {0, 0, 0, 1}, // empty
    };
    for (const HelpCrossRef& ref : bad) {
        EXPECT_FALSE(HelpFile::Parse(encoded(ref), error)) << ref.offset << "+" << ref.length;
    }
}

TEST(HelpLayout, ReflowsAtBlanksAndTracksReferencesAcrossLines) {
    HelpTopic topic;
    topic.paragraphs = {{true, "one two three fourfivesixseven"}, {false, "  fixed line, long"}};
    topic.crossRefs = {{0, 4, 9, 7}, {1, 2, 5, 8}}; // "two three", "fixed"
    const HelpLayout layout = LayoutHelpTopic(topic, 8);
    const std::vector<std::u32string> lines{U"one two", U"three", U"fourfive", U"sixseven",
                                            U"  fixed line, long"};
    EXPECT_EQ(layout.lines, lines);
    ASSERT_EQ(layout.refs.size(), 2u);
    EXPECT_EQ(layout.refs[0].target, 7);
    EXPECT_EQ(layout.refs[0].spans, (std::vector<HelpSpan>{{0, 4, 3}, {1, 0, 5}}));
    EXPECT_EQ(layout.refs[1].spans, (std::vector<HelpSpan>{{4, 2, 5}}));

    EXPECT_EQ(HelpRefAt(layout, 4, 0), 0);
    EXPECT_EQ(HelpRefAt(layout, 4, 1), 0);
    EXPECT_EQ(HelpRefAt(layout, 5, 1), -1);
    EXPECT_EQ(HelpRefAt(layout, 6, 4), 1);
    EXPECT_EQ(HelpRefAt(layout, 0, 2), -1);
}

TEST(HelpLayout, CountsCodePointsNotBytes) {
    HelpTopic topic;
    topic.paragraphs = {{true, "\xC4\x8D\xC3\xA1st \xC5\xA1\xC3\xADp"}}; // "část šíp"
    topic.crossRefs = {{0, 7, 5, 3}};                                    // "šíp"
    const HelpLayout layout = LayoutHelpTopic(topic, 4);
    EXPECT_EQ(layout.lines, (std::vector<std::u32string>{U"\u010D\u00E1st", U"\u0161\u00EDp"}));
    EXPECT_EQ(layout.refs[0].spans, (std::vector<HelpSpan>{{1, 0, 3}}));
}

TEST(HelpHistory, KeepsFiftyDistinctNeighboursAndGoesBack) {
    HelpHistory history;
    EXPECT_EQ(history.Topics(), (std::deque<std::uint16_t>{1}));
    EXPECT_FALSE(history.Back()); // the only entry stays
    history.Add(1);               // equal to the newest: not added
    history.Add(4);
    history.Add(1); // not the newest: added again
    EXPECT_EQ(history.Topics(), (std::deque<std::uint16_t>{1, 4, 1}));
    EXPECT_EQ(history.Back(), 4);
    EXPECT_EQ(history.Topics(), (std::deque<std::uint16_t>{1, 4}));

    for (std::uint16_t topic = 100; topic < 160; ++topic) {
        history.Add(topic);
    }
    ASSERT_EQ(history.Topics().size(), HelpHistory::kCapacity);
    EXPECT_EQ(history.Topics().front(), 110);
    EXPECT_EQ(history.Newest(), 159);
}

} // namespace
} // namespace tv
