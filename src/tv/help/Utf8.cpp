#include "tv/help/Utf8.h"

#include "pc/screen/CellBuffer.h"

namespace tv::utf8 {

std::optional<std::u32string> Decode(std::string_view text) {
    return pc::DecodeUtf8(text, pc::BadUtf8::Reject);
}

} // namespace tv::utf8
