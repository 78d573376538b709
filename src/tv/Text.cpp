#include "tv/Text.h"

#include "pc/screen/CellBuffer.h"

namespace tv {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = lead;
        if (lead >= 0xF0 && lead < 0xF8) {
            extra = 3;
            c = lead & 0x07u;
        } else if (lead >= 0xE0) {
            extra = 2;
            c = lead & 0x0Fu;
        } else if (lead >= 0xC0) {
            extra = 1;
            c = lead & 0x1Fu;
        } else if (lead >= 0x80) {
            // A stray continuation byte: shown as the replacement character.
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0u) != 0x80u) {
                ok = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[j]) & 0x3Fu);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            i = j;
            continue;
        }
        out.push_back(c);
        i = j;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        pc::AppendUtf8(out, c);
    }
    return out;
}

int TextWidth(std::string_view text) {
    return static_cast<int>(DecodeUtf8(text).size());
}

std::string StripTildes(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != '~') {
            out.push_back(c);
        }
    }
    return out;
}

int HotTextWidth(std::string_view text) {
    return TextWidth(StripTildes(text));
}

char32_t FoldCase(char32_t c) {
    return (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c;
}

char32_t HotLetter(std::string_view text) {
    const std::u32string chars = DecodeUtf8(text);
    for (std::size_t i = 0; i + 1 < chars.size(); ++i) {
        if (chars[i] == U'~' && chars[i + 1] != U'~') {
            return FoldCase(chars[i + 1]);
        }
    }
    return 0;
}

} // namespace tv
