#include "PoFile.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

using Key = std::pair<std::string, std::string>; // context, Czech text

pocompile::PoFile ReadPo(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    auto po = pocompile::ParsePo(text.str(), error);
    EXPECT_EQ(error, "") << path;
    return po;
}

std::map<Key, pocompile::PoEntry> ByKey(const pocompile::PoFile& po) {
    std::map<Key, pocompile::PoEntry> entries;
    for (const auto& entry : po.entries) {
        entries.emplace(Key{entry.context, entry.id}, entry);
    }
    return entries;
}

std::string Shown(const Key& key) {
    return (key.first.empty() ? "" : "[" + key.first + "] ") + "\"" + key.second + "\"";
}

class Catalogues : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const test_support::TempDir scratch;
        const auto fresh = scratch.Path() / "fresh.pot";
        const auto run =
            test_support::RunCommand({std::string(PROJECT_SOURCE_DIR) + "/scripts/update-po.sh",
                                      "--template", fresh.string()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        code_ = new std::map<Key, pocompile::PoEntry>(ByKey(ReadPo(fresh)));
    }
    static void TearDownTestSuite() { delete code_; }

    static std::map<Key, pocompile::PoEntry>* code_;
    const std::filesystem::path po_ = std::filesystem::path(PROJECT_SOURCE_DIR) / "po";
};

std::map<Key, pocompile::PoEntry>* Catalogues::code_ = nullptr;

TEST_F(Catalogues, TheCodeMarksTexts) {
    EXPECT_GT(code_->size(), 0u);
}

TEST_F(Catalogues, TheTemplateHoldsExactlyTheCodesTexts) {
    std::set<Key> in_code, in_template;
    for (const auto& [key, entry] : *code_)
        in_code.insert(key);
    for (const auto& [key, entry] : ByKey(ReadPo(po_ / "cipovar.pot")))
        in_template.insert(key);
    EXPECT_EQ(in_template, in_code) << "run scripts/update-po.sh";
}

TEST_F(Catalogues, EnglishTranslatesEveryTextOfTheCodeAndNothingElse) {
    const auto english = ReadPo(po_ / "en.po");
    EXPECT_EQ(english.header.at("Plural-Forms"), "nplurals=2; plural=(n != 1);");
    const auto entries = ByKey(english);
    for (const auto& [key, entry] : *code_) {
        const auto found = entries.find(key);
        if (found == entries.end()) {
            ADD_FAILURE() << "not in po/en.po: " << Shown(key);
            continue;
        }
        const auto& texts = found->second.texts;
        const bool translated = !found->second.fuzzy && !texts.empty() &&
                                std::none_of(texts.begin(), texts.end(),
                                             [](const std::string& t) { return t.empty(); });
        EXPECT_TRUE(translated) << "untranslated or fuzzy in po/en.po: " << Shown(key);
        EXPECT_EQ(found->second.plural_id.has_value(), entry.plural_id.has_value()) << Shown(key);
        if (entry.plural_id) {
            EXPECT_EQ(texts.size(), 2u) << Shown(key);
        }
    }
    for (const auto& [key, entry] : entries) {
        EXPECT_TRUE(code_->count(key))
            << "po/en.po line " << entry.line << ": no longer in the code: " << Shown(key);
    }
}

// What a translation must keep of its message: the arguments it fills in, whether it has a hot
// letter, and the line ends and spaces at its edges that the layout depends on.
struct Shape {
    std::multiset<std::string> arguments;
    bool hot_letter = false;
    std::string leading, trailing;
    bool operator==(const Shape&) const = default;
};

Shape ShapeOf(const std::string& text) {
    Shape shape;
    for (std::size_t at = 0; at + 2 < text.size(); ++at) {
        if (text[at] == '{' && text[at + 1] >= '1' && text[at + 1] <= '9' && text[at + 2] == '}') {
            shape.arguments.insert(text.substr(at, 3));
        }
    }
    shape.hot_letter = std::count(text.begin(), text.end(), '~') == 2;
    const auto first = text.find_first_not_of(" \n");
    shape.leading = text.substr(0, first == std::string::npos ? text.size() : first);
    const auto last = text.find_last_not_of(" \n");
    shape.trailing = last == std::string::npos ? "" : text.substr(last + 1);
    return shape;
}

TEST_F(Catalogues, EveryTranslationKeepsItsMessagesShape) {
    for (const auto& [key, entry] : ByKey(ReadPo(po_ / "en.po"))) {
        for (const auto& text : entry.texts) {
            if (text.empty())
                continue;
            const auto expected = ShapeOf(key.second);
            const auto got = ShapeOf(text);
            EXPECT_EQ(got.arguments, expected.arguments) << "arguments: " << Shown(key);
            EXPECT_EQ(got.hot_letter, expected.hot_letter) << "hot letter: " << Shown(key);
            EXPECT_EQ(got.leading, expected.leading) << "leading space: " << Shown(key);
            EXPECT_EQ(got.trailing, expected.trailing) << "trailing space: " << Shown(key);
        }
    }
}

} // namespace
