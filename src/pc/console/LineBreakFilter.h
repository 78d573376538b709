#pragma once
// Turns the DOS line ends of program texts into single "\n" line breaks: "\r\n", "\n\r" and a
// lone "\n" each become one "\n"; a lone "\r" is kept (it returns to the start of the line). The
// pairs may be split between two pieces of text, so the filter remembers what the last piece
// ended with.
#include <string>
#include <string_view>

namespace pc {

class LineBreakFilter {
public:
    // The output for the next piece of text. A "\r" at its very end is held back until the next
    // piece shows whether it starts a pair.
    std::string Filter(std::string_view text);
    // Whatever is held back (a lone "\r"), for the end of the output or before a pause.
    std::string Flush();

private:
    bool heldCarriageReturn_ = false; // a "\r" not yet written: may pair with a "\n"
    bool afterLoneLineFeed_ = false;  // a "\n" just written: a "\r" now completes its pair
};

} // namespace pc
