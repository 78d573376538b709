/*
 * Turns the readable help source into the entries that EncodeHelpFile takes. Compiler::Run cuts
 * the source into lines; Line sorts each into comment, directive or text, and Text builds
 * paragraphs in the topic that the last directive opened. References keep their target as written
 * until the last line has been read, when ResolveTargets turns them into topic numbers. A fault at
 * any depth is thrown as SourceFault and ends the run, so a result holds either entries or an
 * error.
 */
#include "tv/help/HelpSource.h"

#include "tv/help/Utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>
#include <map>

namespace tv {

namespace {

// Largest value of the file's 16-bit fields, used here as the limit for paragraph bytes and
// reference counts.
constexpr std::size_t kMaxField = std::numeric_limits<std::uint16_t>::max();

// A reference whose target is still the source's own word, a number or a name. The offset first
// counts from the start of its line's text and is shifted when that line joins a longer paragraph;
// the paragraph index stays 0 until AddParagraph sets it. The line is kept because an unknown
// target is found only after the whole source has been read.
struct PendingRef {
    std::size_t paragraph = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
    std::string target;
    int line = 0;
};

struct TopicUnderWay {
    HelpFileEntry entry;
    std::vector<PendingRef> refs;
    int line = 0;
};

// Thrown inside the compiler only, caught in CompileHelpSource.
struct SourceFault {
    int line;
    std::string message;
};

// The first character may not be a digit, so a name can never be read as a topic number in a
// cross-reference.
bool IsName(std::string_view word) {
    if (word.empty() || !(std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_')) {
        return false;
    }
    return std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

// Accepts decimal digits only, from 0 to 65535. Leading zeros are allowed, so 09 and 9 are the
// same topic. An empty word gives nothing, which also catches a stray comma as in "9,,11".
std::optional<std::uint16_t> ParseNumber(std::string_view word) {
    if (word.empty() ||
        !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // Wider than 16 bits, so 70000 is seen as too large instead of wrapping to 4464; a number too
    // long even for this type comes back as an error code.
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc{} || end != word.data() + word.size() || value > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// Runs of blanks and tabs count as one separator and never give an empty word. The words are views
// into text and live only as long as it does.
std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
            ++i;
        }
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

// One text line with its braces resolved: the text to show and its references (offsets into
// that text).
struct ParsedLine {
    std::string text;
    std::vector<PendingRef> refs;
};

class Compiler {
public:
    HelpCompileResult Run(std::string_view source) {
        HelpCompileResult result;
        try {
            int lineNumber = 0;
            std::size_t start = 0;
            // The <= lets the position just past a final newline through once, as an empty last
            // line that is then skipped; an unterminated last line sets start to size + 1 and ends
            // the loop.
            while (start <= source.size()) {
                std::size_t end = source.find('\n', start);
                if (end == std::string_view::npos) {
                    end = source.size();
                }
                std::string_view line = source.substr(start, end - start);
                ++lineNumber;
                // Takes the carriage return off a CR LF line end; left in place, it would be
                // refused as a control character.
                if (!line.empty() && line.back() == '\r') {
                    line.remove_suffix(1);
                }
                if (!(end == source.size() && line.empty())) {
                    Line(line, lineNumber);
                }
                start = end + 1;
            }
            FinishTopic();
            if (topics_.empty()) {
                // An empty source counts one line, so the subtraction would give 0; line numbers
                // start at 1.
                throw SourceFault{std::max(1, lineNumber - 1), "the source defines no topic"};
            }
            ResolveTargets();
        } catch (const SourceFault& fault) {
            result.error = HelpSourceError{fault.line, fault.message};
            return result;
        }
        // Entries are moved out only after the targets have been resolved, so a fault leaves the
        // list empty.
        for (TopicUnderWay& topic : topics_) {
            result.entries.push_back(std::move(topic.entry));
        }
        return result;
    }

private:
    void Line(std::string_view line, int number) {
        // Decoding and the control character check come before the line is sorted, so comment
        // lines must pass them too.
        const std::optional<std::u32string> decoded = utf8::Decode(line);
        if (!decoded) {
            throw SourceFault{number, "the line is not valid UTF-8"};
        }
        // Tabs are expanded; other control characters have no place in help text, and the
        // reader would refuse the file.
        const auto control = std::find_if(decoded->begin(), decoded->end(), [](char32_t c) {
            return c != U'\t' && IsControlCharacter(c);
        });
        if (control != decoded->end()) {
            // Control characters end at U+009F, so four hex digits and the terminator fit.
            char code[8];
            std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(*control));
            throw SourceFault{number, "control character " + std::to_string(*control) + " (U+" +
                                          code + ") in the text"};
        }
        if (line.starts_with('#')) {
            if (!line.starts_with("##")) {
                // Leaves a paragraph being joined untouched: text lines before and after a comment
                // still flow together.
                return; // comment
            }
            // Drops one of the two marks, so "##5" shows as "#5"; the doubled dot below works the
            // same way.
            line.remove_prefix(1);
        } else if (line.starts_with('.')) {
            if (!line.starts_with("..")) {
                Directive(line, number);
                return;
            }
            line.remove_prefix(1);
        }
        Text(line, number);
    }

    void Directive(std::string_view line, int number) {
        // The line starts with a dot, so there is at least one word and words[0] exists.
        const std::vector<std::string_view> words = SplitWords(line);
        if (words[0] != ".topic") {
            throw SourceFault{number, "unknown directive '" + std::string(words[0]) +
                                          "' (a text line starting with a dot is written ..)"};
        }
        if (words.size() < 2) {
            throw SourceFault{number, ".topic needs a topic number"};
        }
        if (words.size() > 3) {
            throw SourceFault{number, ".topic takes numbers and one name, found '" +
                                          std::string(words[3]) + "' after them"};
        }
        // Closes the topic before, including a paragraph still being joined, before the new one is
        // built.
        FinishTopic();
        TopicUnderWay topic;
        topic.line = number;
        std::string_view list = words[1];
        // For "9,11" the first pass takes "9" and cuts the list to "11"; the second finds no
        // comma, takes the rest and stops. A trailing comma leaves an empty item, which
        // ParseNumber refuses.
        while (true) {
            const std::size_t comma = list.find(',');
            const std::string_view item = list.substr(0, comma);
            const auto value = ParseNumber(item);
            if (!value) {
                throw SourceFault{number, "bad topic number '" + std::string(item) +
                                              "' (a whole number from 0 to 65535)"};
            }
            // Numbers are unique over the whole source, so a repeat within one list, as in "9,9",
            // is refused as well.
            const auto [seen, fresh] = numberLines_.emplace(*value, number);
            if (!fresh) {
                throw SourceFault{number, "topic " + std::to_string(*value) +
                                              " is defined twice (first on line " +
                                              std::to_string(seen->second) + ")"};
            }
            topic.entry.numbers.push_back(*value);
            if (comma == std::string_view::npos) {
                break;
            }
            list.remove_prefix(comma + 1);
        }
        if (words.size() == 3) {
            if (!IsName(words[2])) {
                throw SourceFault{number, "bad topic name '" + std::string(words[2]) +
                                              "' (letters, digits, _ and -, not starting "
                                              "with a digit)"};
            }
            // The name stands for the first number of the list; the others show the same entry, so
            // any of them would lead to the same text.
            const auto [seen, fresh] =
                names_.emplace(std::string(words[2]), std::pair{topic.entry.numbers[0], number});
            if (!fresh) {
                throw SourceFault{number, "topic name '" + std::string(words[2]) +
                                              "' is used twice (first on line " +
                                              std::to_string(seen->second.second) + ")"};
            }
        }
        current_ = std::move(topic);
    }

    // Adds one line to the current topic. A blank line ends the paragraph being joined, a line
    // starting with a blank or tab becomes a paragraph of its own, and any other line is appended
    // to the joined one.
    void Text(std::string_view line, int number) {
        std::size_t lastNonBlank = line.find_last_not_of(" \t");
        const bool blank = lastNonBlank == std::string_view::npos;
        if (!current_) {
            if (blank) {
                return;
            }
            throw SourceFault{number, "text before the first .topic line"};
        }
        if (blank) {
            FinishReflow();
            // Blank lines at the head of a topic are dropped. FinishReflow has to run first, so
            // that a paragraph just ended counts as content and the blank line after it is kept.
            if (!current_->entry.topic.paragraphs.empty()) {
                current_->entry.topic.paragraphs.push_back({false, ""});
            }
            return;
        }
        line = line.substr(0, lastNonBlank + 1);
        const bool fixed = line[0] == ' ' || line[0] == '\t';
        // Tabs are expanded before the braces are read, so reference offsets already count the
        // added blanks and ParseLine has to trim blanks only.
        ParsedLine parsed = ParseLine(ExpandTabs(line, fixed), number);
        if (fixed) {
            FinishReflow();
            AddParagraph(false, std::move(parsed), number);
            return;
        }
        if (!reflow_) {
            reflow_ = ParsedLine{};
            reflowLine_ = number;
        } else {
            // The shift uses the length before the joining blank is added, hence the + 1. With
            // "See the" (7 bytes) collected, a reference at offset 0 of the next line moves to 8.
            parsed = Shifted(std::move(parsed), reflow_->text.size() + 1);
            reflow_->text += ' ';
        }
        reflow_->text += parsed.text;
        for (PendingRef& ref : parsed.refs) {
            reflow_->refs.push_back(std::move(ref));
        }
        // Checked after each joined line, so the fault names the line that made the paragraph too
        // long and not its first line.
        CheckLength(reflow_->text, number);
    }

    static ParsedLine Shifted(ParsedLine parsed, std::size_t by) {
        for (PendingRef& ref : parsed.refs) {
            ref.offset += by;
        }
        return parsed;
    }

    // Tabs stop every eight columns in a fixed line and are blanks in a reflowed one.
    static std::string ExpandTabs(std::string_view line, bool fixed) {
        std::string out;
        std::size_t column = 0;
        for (char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '\t') {
                // In a fixed line, a tab at column 3 goes to 8 and one at column 8 goes to 16.
                const std::size_t stop = fixed ? (column / 8 + 1) * 8 : column + 1;
                out.append(stop - column, ' ');
                column = stop;
                continue;
            }
            out.push_back(c);
            // UTF-8 continuation bytes (binary 10xxxxxx) take no column, so columns count code
            // points: after a single two-byte letter, a tab adds seven blanks.
            if ((byte & 0xC0) != 0x80) {
                ++column;
            }
        }
        return out;
    }

    // Doubled braces are tested before single ones. "See {files|9} now" gives the text "See files
    // now" and a reference at offset 4 with length 5, both in bytes. Searching bytes for braces
    // and bars cannot hit the middle of a character, as UTF-8 uses no ASCII bytes inside longer
    // sequences.
    static ParsedLine ParseLine(const std::string& line, int number) {
        ParsedLine parsed;
        std::size_t i = 0;
        while (i < line.size()) {
            const char c = line[i];
            if (c == '{' && i + 1 < line.size() && line[i + 1] == '{') {
                parsed.text += '{';
                i += 2;
            } else if (c == '}' && i + 1 < line.size() && line[i + 1] == '}') {
                parsed.text += '}';
                i += 2;
            } else if (c == '}') {
                throw SourceFault{number, "'}' without '{' (write }} for a brace)"};
            } else if (c == '{') {
                // The first closing brace ends the reference, so doubled braces are no escape
                // inside one.
                const std::size_t close = line.find('}', i + 1);
                if (close == std::string::npos) {
                    throw SourceFault{number, "cross-reference not closed by '}' on its line"};
                }
                const std::string_view body = std::string_view(line).substr(i + 1, close - i - 1);
                if (body.find('{') != std::string_view::npos) {
                    throw SourceFault{number, "'{' inside a cross-reference"};
                }
                // The last bar separates the target, so the shown text may hold bars itself:
                // "{a|b|12}" shows "a|b" and leads to 12.
                const std::size_t bar = body.rfind('|');
                if (bar == std::string_view::npos) {
                    throw SourceFault{number, "cross-reference needs '|' and a target topic: "
                                              "{text|topic}"};
                }
                const std::string_view text = body.substr(0, bar);
                std::string_view target = body.substr(bar + 1);
                if (text.find_first_not_of(' ') == std::string_view::npos) {
                    throw SourceFault{number, "cross-reference without text"};
                }
                while (!target.empty() && target.front() == ' ') {
                    target.remove_prefix(1);
                }
                while (!target.empty() && target.back() == ' ') {
                    target.remove_suffix(1);
                }
                if (target.empty()) {
                    throw SourceFault{number, "cross-reference without a target topic"};
                }
                parsed.refs.push_back(
                    {0, parsed.text.size(), text.size(), std::string(target), number});
                parsed.text += text;
                i = close + 1;
            } else {
                parsed.text += c;
                ++i;
            }
        }
        return parsed;
    }

    static void CheckLength(const std::string& text, int number) {
        if (text.size() > kMaxField) {
            throw SourceFault{number, "paragraph longer than 65535 bytes"};
        }
    }

    // Appends a finished paragraph and hands its references to the topic. It needs an open topic.
    // For a joined paragraph, number is the line it began on.
    void AddParagraph(bool reflow, ParsedLine parsed, int number) {
        CheckLength(parsed.text, number);
        HelpTopic& topic = current_->entry.topic;
        if (topic.paragraphs.size() == kMaxField) {
            throw SourceFault{number, "topic with more than 65535 paragraphs"};
        }
        for (PendingRef& ref : parsed.refs) {
            // The size before the paragraph is pushed is the index it will get.
            ref.paragraph = topic.paragraphs.size();
            current_->refs.push_back(std::move(ref));
        }
        if (current_->refs.size() > kMaxField) {
            throw SourceFault{number, "topic with more than 65535 cross-references"};
        }
        topic.paragraphs.push_back({reflow, std::move(parsed.text)});
    }

    void FinishReflow() {
        if (reflow_) {
            AddParagraph(true, std::move(*reflow_), reflowLine_);
            // A moved-from optional still holds a value, so it must be reset or the next text line
            // would join the old paragraph.
            reflow_.reset();
        }
    }

    void FinishTopic() {
        if (!current_) {
            return;
        }
        FinishReflow();
        auto& paragraphs = current_->entry.topic.paragraphs;
        // Blank lines at the end of a topic are dropped; they only separate paragraphs. Only blank
        // source lines give a fixed paragraph with empty text.
        while (!paragraphs.empty() && !paragraphs.back().reflow && paragraphs.back().text.empty()) {
            paragraphs.pop_back();
        }
        topics_.push_back(std::move(*current_));
        current_.reset();
    }

    // Runs after the last topic is closed, so a reference may lead to a topic defined further
    // down.
    void ResolveTargets() {
        for (TopicUnderWay& topic : topics_) {
            for (const PendingRef& ref : topic.refs) {
                std::optional<std::uint16_t> target = ParseNumber(ref.target);
                if (target && !numberLines_.contains(*target)) {
                    target.reset();
                }
                if (!target) {
                    const auto named = names_.find(ref.target);
                    if (named != names_.end()) {
                        target = named->second.first;
                    }
                }
                if (!target) {
                    throw SourceFault{ref.line,
                                      "cross-reference to unknown topic '" + ref.target + "'"};
                }
                // Offset and length fit 16 bits because they lie within a paragraph text that
                // CheckLength accepted.
                topic.entry.topic.crossRefs.push_back({static_cast<std::uint16_t>(ref.paragraph),
                                                       static_cast<std::uint16_t>(ref.offset),
                                                       static_cast<std::uint16_t>(ref.length),
                                                       *target});
            }
        }
    }

    std::vector<TopicUnderWay> topics_;
    // The topic that text lines go to; empty until the first .topic line.
    std::optional<TopicUnderWay> current_;
    // The paragraph being joined from source lines, set only while a topic is open. A blank line,
    // a fixed line or the end of the topic moves it into the topic, which keeps paragraphs in
    // source order.
    std::optional<ParsedLine> reflow_;
    int reflowLine_ = 0;
    std::map<std::uint16_t, int> numberLines_;                                // number -> line
    std::map<std::string, std::pair<std::uint16_t, int>, std::less<>> names_; // -> number, line
};

} // namespace

HelpCompileResult CompileHelpSource(std::string_view source) {
    // Each call uses a new Compiler, since topics, numbers and names stay in the object after a
    // run.
    return Compiler().Run(source);
}

} // namespace tv
