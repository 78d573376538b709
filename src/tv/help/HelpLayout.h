#pragma once
// A help topic laid out for a viewer of a given width: reflowed paragraphs broken at blanks,
// fixed lines as they stand, and where each cross-reference landed on screen (a reference
// broken across lines has one span per line).
#include "tv/help/HelpFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

struct HelpSpan {
    int line = 0;
    int column = 0; // in code points
    int length = 0;
    friend bool operator==(const HelpSpan&, const HelpSpan&) = default;
};

struct HelpLaidRef {
    std::uint16_t target = 0;
    std::vector<HelpSpan> spans; // never empty
};

struct HelpLayout {
    std::vector<std::u32string> lines;
    std::vector<HelpLaidRef> refs; // in reading order
};

// width is at least 1; text the file parser accepted is well-formed.
HelpLayout LayoutHelpTopic(const HelpTopic& topic, int width);

// The reference whose text covers (column, line), or -1.
int HelpRefAt(const HelpLayout& layout, int column, int line);

} // namespace tv
