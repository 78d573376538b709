#include "pc/console/LineBreakFilter.h"

namespace pc {

std::string LineBreakFilter::Filter(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 1);
    for (const char c : text) {
        if (c == '\r') {
            if (afterLoneLineFeed_) {
                afterLoneLineFeed_ = false; // "\n\r": the line break is already written
            } else if (heldCarriageReturn_) {
                out += '\r'; // "\r\r": the first one stands alone
            } else {
                heldCarriageReturn_ = true;
            }
        } else if (c == '\n') {
            out += '\n';
            afterLoneLineFeed_ = !heldCarriageReturn_;
            heldCarriageReturn_ = false;
        } else {
            if (heldCarriageReturn_) {
                out += '\r';
                heldCarriageReturn_ = false;
            }
            afterLoneLineFeed_ = false;
            out += c;
        }
    }
    return out;
}

std::string LineBreakFilter::Flush() {
    afterLoneLineFeed_ = false;
    if (!heldCarriageReturn_) {
        return {};
    }
    heldCarriageReturn_ = false;
    return "\r";
}

} // namespace pc
