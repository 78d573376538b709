#pragma once
// The help file: topics numbered by help context, each a list of paragraphs with
// cross-references to other topics. The file is compiled from a readable source by helpc
// (HelpSource.h) and read here; docs/help-format.md describes both.
//
// Binary layout, all numbers little-endian:
//   header   8 bytes magic "CIPHELP\x1A", u16 format version (1), u16 index size N
//   index    N entries of { u16 topic number, u32 offset of its topic record },
//            topic numbers strictly ascending; several numbers may share one record
//   record   u16 paragraph count, then per paragraph { u8 flags (bit 0: reflow to the
//            viewer's width), u16 byte length, UTF-8 text without line breaks },
//            then u16 cross-reference count, then per reference { u16 paragraph,
//            u16 byte offset, u16 byte length, u16 target topic }, in reading order
// Parsing checks every count, offset and text, so a damaged file is refused as a whole
// instead of being shown half.
#include "pc/language/Translate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tv {

// A character no help text may hold: the C0 controls, DEL and the C1 controls (U+0080 to
// U+009F). The viewer would draw them as PC graphic symbols or they would upset the layout, so
// the reader refuses a file that holds one and the compiler a source.
bool IsControlCharacter(char32_t c);

struct HelpParagraph {
    // A reflowed paragraph is broken into lines at blanks to fit the viewer; a fixed one is
    // one line shown as it stands (cut at the viewer's edge).
    bool reflow = false;
    std::string text; // UTF-8, no line breaks
    friend bool operator==(const HelpParagraph&, const HelpParagraph&) = default;
};

struct HelpCrossRef {
    std::uint16_t paragraph = 0; // index into HelpTopic::paragraphs
    std::uint16_t offset = 0;    // byte offset of the reference's text in the paragraph
    std::uint16_t length = 0;    // bytes, at least one code point
    std::uint16_t target = 0;    // the topic it leads to
    friend bool operator==(const HelpCrossRef&, const HelpCrossRef&) = default;
};

struct HelpTopic {
    std::vector<HelpParagraph> paragraphs;
    std::vector<HelpCrossRef> crossRefs; // in reading order
    friend bool operator==(const HelpTopic&, const HelpTopic&) = default;
};

inline constexpr char kHelpFileMagic[8] = {'C', 'I', 'P', 'H', 'E', 'L', 'P', '\x1A'};
inline constexpr std::uint16_t kHelpFileVersion = 1;

// One record of the file and every topic number that shows it.
struct HelpFileEntry {
    std::vector<std::uint16_t> numbers;
    HelpTopic topic;
};

// Encodes entries as a help file. The caller (the compiler) has made sure that numbers are
// unique and texts fit the 16-bit fields.
std::vector<std::uint8_t> EncodeHelpFile(const std::vector<HelpFileEntry>& entries);

class HelpFile {
public:
    // The text shown for a topic number the file does not hold, unless the program sets its own;
    // shown in the program's language.
    static constexpr const char* kDefaultMissingTopicText =
        pc::TrMark("Pro tuto polozku neni napoveda definovana.");

    // Reads a help file image; on failure returns nothing and says why in error.
    static std::optional<HelpFile> Parse(std::span<const std::uint8_t> bytes, std::string& error);
    // Reads the file at path (at most 16 MiB).
    static std::optional<HelpFile> Load(const std::string& path, std::string& error);

    bool HasTopic(std::uint16_t number) const { return topics_.contains(number); }
    // The topic of that number; for a number the file does not hold, a topic made of the
    // missing-topic text.
    HelpTopic Topic(std::uint16_t number) const;
    std::vector<std::uint16_t> TopicNumbers() const;

    void SetMissingTopicText(std::string text) { missingTopicText_ = std::move(text); }

private:
    // Numbers that share a record share one parsed topic.
    std::map<std::uint16_t, std::shared_ptr<const HelpTopic>> topics_;
    // The program's own text, when it set one.
    std::optional<std::string> missingTopicText_;
};

} // namespace tv
