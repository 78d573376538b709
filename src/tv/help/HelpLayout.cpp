/*
 * Turns a topic into screen lines plus the spans its cross-references cover. Each paragraph passes
 * through Mark, which converts byte offsets into one mark per code point; LayoutHelpTopic then
 * cuts it into lines and gives each to its emit lambda, which records line and spans together.
 * HelpRefAt searches those spans to lead a screen position back to a reference.
 */
#include "tv/help/HelpLayout.h"

#include "tv/help/Utf8.h"

#include <algorithm>

namespace tv {

namespace {

// Code points of a paragraph, each with the index of the reference it belongs to (or -1).
struct MarkedText {
    std::u32string text;
    // Same length as text, so one index serves both.
    std::vector<int> ref;
};

MarkedText Mark(const HelpTopic& topic, std::size_t paragraph,
                const std::vector<int>& refIndexOfCrossRef) {
    const std::string& utf8 = topic.paragraphs[paragraph].text;
    MarkedText marked;
    // References are given in bytes but columns count code points, so bytes are marked first and
    // each code point takes the mark of its lead byte. With a two-byte letter, a blank and x, a
    // reference at byte 3 marks code point 2.
    std::vector<int> byteRef(utf8.size(), -1);
    for (std::size_t r = 0; r < topic.crossRefs.size(); ++r) {
        const HelpCrossRef& ref = topic.crossRefs[r];
        if (ref.paragraph != paragraph) {
            continue;
        }
        const std::size_t end = std::min<std::size_t>(utf8.size(), ref.offset + ref.length);
        for (std::size_t b = ref.offset; b < end; ++b) {
            byteRef[b] = refIndexOfCrossRef[r];
        }
    }
    for (std::size_t b = 0; b < utf8.size(); ++b) {
        const auto byte = static_cast<unsigned char>(utf8[b]);
        if ((byte & 0xC0) == 0x80) {
            continue;
        }
        std::size_t next = b + 1;
        while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) {
            ++next;
        }
        const auto decoded = utf8::Decode(std::string_view(utf8).substr(b, next - b));
        // The placeholder keeps text and ref in step when a sequence does not decode.
        marked.text.push_back(decoded && !decoded->empty() ? (*decoded)[0] : U'?');
        marked.ref.push_back(byteRef[b]);
    }
    return marked;
}

} // namespace

HelpLayout LayoutHelpTopic(const HelpTopic& topic, int width) {
    const auto w = static_cast<std::size_t>(std::max(1, width));
    HelpLayout layout;
    std::vector<int> refIndex(topic.crossRefs.size());
    for (std::size_t r = 0; r < topic.crossRefs.size(); ++r) {
        refIndex[r] = static_cast<int>(r);
        // Every reference gets an entry up front because emit finds it by its index in the topic.
        layout.refs.push_back({topic.crossRefs[r].target, {}});
    }

    auto emit = [&](const MarkedText& marked, std::size_t from, std::size_t to) {
        // Blanks trimmed here lose their marks too, so a span never reaches past the end of its
        // line.
        while (to > from && marked.text[to - 1] == U' ') {
            --to;
        }
        const int line = static_cast<int>(layout.lines.size());
        layout.lines.push_back(marked.text.substr(from, to - from));
        std::size_t i = from;
        while (i < to) {
            const int ref = marked.ref[i];
            std::size_t j = i + 1;
            while (j < to && marked.ref[j] == ref) {
                ++j;
            }
            if (ref >= 0) {
                layout.refs[static_cast<std::size_t>(ref)].spans.push_back(
                    {line, static_cast<int>(i - from), static_cast<int>(j - i)});
            }
            i = j;
        }
    };

    for (std::size_t p = 0; p < topic.paragraphs.size(); ++p) {
        const MarkedText marked = Mark(topic, p, refIndex);
        const std::size_t n = marked.text.size();
        if (!topic.paragraphs[p].reflow) {
            emit(marked, 0, n);
            continue;
        }
        std::size_t pos = 0;
        // Gives an empty paragraph its one empty line, and keeps leading blanks on a paragraph's
        // first line while later lines skip theirs.
        bool first = true;
        while (pos < n || first) {
            if (!first) {
                while (pos < n && marked.text[pos] == U' ') {
                    ++pos;
                }
                if (pos == n) {
                    break;
                }
            }
            first = false;
            if (n - pos <= w) {
                emit(marked, pos, n);
                break;
            }
            // The search starts one past the last column so a word may fill the line exactly: at
            // width 5, "abcde fgh" breaks at index 5 into "abcde" and "fgh".
            std::size_t space = pos + w;
            while (space > pos && marked.text[space] != U' ') {
                --space;
            }
            if (space > pos) {
                emit(marked, pos, space);
                pos = space + 1;
            } else {
                // No blank to break at, so the word is cut: at width 4, "abcdefghi" becomes
                // "abcd", "efgh" and "i".
                emit(marked, pos, pos + w);
                pos += w;
            }
        }
    }
    // Must wait until all lines are out, since it shifts the indexes emit relies on.
    std::erase_if(layout.refs, [](const HelpLaidRef& ref) { return ref.spans.empty(); });
    return layout;
}

int HelpRefAt(const HelpLayout& layout, int column, int line) {
    for (std::size_t r = 0; r < layout.refs.size(); ++r) {
        for (const HelpSpan& span : layout.refs[r].spans) {
            if (span.line == line && column >= span.column && column < span.column + span.length) {
                return static_cast<int>(r);
            }
        }
    }
    return -1;
}

} // namespace tv
