#include "tv/Text.h"

#include "pc/screen/CellBuffer.h"

namespace tv {

std::u32string DecodeUtf8(std::string_view text) {
    // The program's own texts: a bad byte shows as the replacement character, never as a
    // character it does not stand for.
    return pc::DecodeUtf8(text, pc::BadUtf8::Replace).value_or(std::u32string());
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

std::string CutToWidth(std::string_view text, int width) {
    std::u32string glyphs = DecodeUtf8(text);
    if (static_cast<int>(glyphs.size()) <= width) {
        return std::string(text);
    }
    if (width <= 0) {
        return {};
    }
    glyphs.resize(static_cast<std::size_t>(width - 1));
    glyphs.push_back(kCutMark);
    return EncodeUtf8(glyphs);
}

std::string CutFromLeft(std::string_view text, int width) {
    const std::u32string glyphs = DecodeUtf8(text);
    if (static_cast<int>(glyphs.size()) <= width) {
        return std::string(text);
    }
    if (width <= 0) {
        return {};
    }
    std::u32string kept(1, kCutMark);
    kept.append(glyphs, glyphs.size() - static_cast<std::size_t>(width - 1));
    return EncodeUtf8(kept);
}

} // namespace tv
