#include "pc/screen/FrameEncoder.h"

#include "pc/screen/Charset.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace pc {

namespace {

// A grey screen's brightness of a colour (the weights a VGA BIOS sums colours to greys with).
int Luminance(const std::array<std::uint8_t, 3>& rgb) {
    return (30 * rgb[0] + 59 * rgb[1] + 11 * rgb[2]) / 100;
}

// Where only the terminal's own colours exist, a grey is one of four: black, dark grey,
// light grey, white (PC colours 0, 8, 7, 15).
int GreyColourOf(int luminance) {
    constexpr std::array<int, 4> kGreys = {0, 8, 7, 15};
    return kGreys[static_cast<std::size_t>(std::min(luminance * 4 / 256, 3))];
}

// The PC's colours on the sixteen colours a terminal shows by default, worked out once.
const AnsiColourMap& SixteenColourPairs() {
    static const AnsiColourMap pairs =
        ContrastKeepingMap(StandardTextColours(), XtermDefaultColours());
    return pairs;
}

// The same in the terminal's four greys, for the black-and-white look.
const AnsiColourMap& SixteenColourGreyPairs() {
    static const AnsiColourMap pairs =
        ContrastKeepingMap(StandardTextColours(), XtermDefaultColours(), true);
    return pairs;
}

const std::array<int, 16>& Nearest256Entries() {
    static const std::array<int, 16> entries = [] {
        std::array<int, 16> nearest{};
        for (std::size_t colour = 0; colour < nearest.size(); ++colour) {
            nearest[colour] = Nearest256(StandardTextColours()[colour]);
        }
        return nearest;
    }();
    return entries;
}

bool StartsWith(const char* text, std::string_view prefix) {
    return text != nullptr && std::string_view(text).substr(0, prefix.size()) == prefix;
}

// terminfo names a terminal's variants by parts after hyphens; "m", "m1", "m2b" and "mono"
// are its monochrome ones.
bool NamesMonochrome(std::string_view term) {
    std::size_t from = term.find('-');
    while (from != std::string_view::npos) {
        const std::size_t to = term.find('-', from + 1);
        const std::string_view part = term.substr(
            from + 1, to == std::string_view::npos ? std::string_view::npos : to - from - 1);
        if (part == "m" || part == "mono" ||
            (part.size() >= 2 && part[0] == 'm' && part[1] >= '0' && part[1] <= '9')) {
            return true;
        }
        from = to;
    }
    return false;
}

} // namespace

void AppendNumber(std::string& out, int value) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0) {
        out += digits[--count];
    }
}

void AppendRgb(std::string& out, const char* lead, const std::array<std::uint8_t, 3>& rgb) {
    out += lead;
    for (std::uint8_t component : rgb) {
        out += ';';
        AppendNumber(out, component);
    }
}

const TextColours& StandardTextColours() {
    static constexpr TextColours kColours = {{
        {0x00, 0x00, 0x00},
        {0x00, 0x00, 0xAA},
        {0x00, 0xAA, 0x00},
        {0x00, 0xAA, 0xAA},
        {0xAA, 0x00, 0x00},
        {0xAA, 0x00, 0xAA},
        {0xAA, 0x55, 0x00},
        {0xAA, 0xAA, 0xAA},
        {0x55, 0x55, 0x55},
        {0x55, 0x55, 0xFF},
        {0x55, 0xFF, 0x55},
        {0x55, 0xFF, 0xFF},
        {0xFF, 0x55, 0x55},
        {0xFF, 0x55, 0xFF},
        {0xFF, 0xFF, 0x55},
        {0xFF, 0xFF, 0xFF},
    }};
    return kColours;
}

ColourMode ColourModeFromEnvironment(const char* term, const char* colorTerm, const char* noColor,
                                     bool xterm, int terminfoColours) {
    if (noColor != nullptr && noColor[0] != '\0') {
        return ColourMode::Monochrome;
    }
    if (term == nullptr || term[0] == '\0' || StartsWith(term, "dumb") || StartsWith(term, "vt1") ||
        StartsWith(term, "vt2") || NamesMonochrome(term)) {
        return ColourMode::Monochrome;
    }
    if (colorTerm != nullptr &&
        (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0)) {
        return ColourMode::TrueColour;
    }
    if (StartsWith(term, "linux")) {
        return ColourMode::Ansi8;
    }
    if (xterm || terminfoColours >= 256) {
        return ColourMode::Ansi256;
    }
    return ColourMode::Ansi16;
}

FrameEncoder::FrameEncoder(ColourMode mode, bool cursorShapes, TerminalCharset charset)
    : mode_(mode), charset_(charset), cursorShapes_(cursorShapes) {}

void FrameEncoder::SetMode(ColourMode mode) {
    if (mode != mode_) {
        mode_ = mode;
        Restyle();
    }
}

void FrameEncoder::SetLook(ScreenLook look) {
    if (look != look_) {
        look_ = look;
        Restyle();
    }
}

void FrameEncoder::SetTextColours(const TextColours& colours) {
    std::array<bool, 16> changed{};
    for (std::size_t i = 0; i < changed.size(); ++i) {
        changed[i] = colours[i] != colours_[i];
    }
    colours_ = colours;
    // Only true colour shows the table; other modes keep the terminal's own colours.
    if (mode_ != ColourMode::TrueColour) {
        return;
    }
    if (palette_) {
        for (std::size_t i = 0; i < changed.size(); ++i) {
            if (changed[i]) {
                QueuePaletteEntry(i);
            }
        }
        if (look_ == ScreenLook::Colour) {
            return; // the cells follow their palette entries
        }
    }
    // Only the cells drawn in a colour that changed look different now: those are drawn
    // again. Where that is most of them, clearing and drawing all is cheaper (the blanks of
    // the clear cost nothing).
    attr_.reset();
    if (!valid_) {
        return;
    }
    long stale = 0;
    for (int y = 0; y < shown_.Height(); ++y) {
        Cell* const row = shown_.MutableRow(y);
        for (int x = 0; x < shown_.Width(); ++x) {
            const auto [foreground, background] = ColoursOf(row[x].attr);
            if (changed[foreground] || changed[background]) {
                row[x].glyph = kStaleGlyph;
                ++stale;
            }
        }
    }
    if (stale * 2 > static_cast<long>(shown_.Width()) * shown_.Height()) {
        Restyle();
    }
}

void FrameEncoder::UsePalette() {
    if (mode_ != ColourMode::TrueColour || palette_) {
        return;
    }
    palette_ = true;
    for (std::size_t i = 0; i < colours_.size(); ++i) {
        QueuePaletteEntry(i);
    }
    Restyle();
}

void FrameEncoder::QueuePaletteEntry(std::size_t colour) {
    static constexpr char kHex[] = "0123456789abcdef";
    paletteChanges_ += "\x1b]4;";
    AppendNumber(paletteChanges_, AnsiOfPc(static_cast<int>(colour)));
    paletteChanges_ += ";rgb:";
    const char* separator = "";
    for (const std::uint8_t component : colours_[colour]) {
        paletteChanges_ += separator;
        paletteChanges_ += kHex[component >> 4];
        paletteChanges_ += kHex[component & 0x0F];
        separator = "/";
    }
    paletteChanges_ += "\x1b\\";
}

std::pair<std::size_t, std::size_t> FrameEncoder::ColoursOf(std::uint8_t attr) const {
    if (Monochrome()) {
        return {(attr & 0x08) != 0 ? 15u : 7u, 0u};
    }
    return {attr & 0x0Fu, (attr >> 4) & 0x07u};
}

void FrameEncoder::Restyle() {
    // Every cell may look different now: draw them all again.
    valid_ = false;
    attr_.reset();
}

std::string FrameEncoder::AttributeSequence(std::uint8_t attr) const {
    if (Monochrome()) {
        return MonochromeSequence(attr);
    }
    return look_ == ScreenLook::Greys ? GreySequence(attr) : ColourSequence(attr);
}

bool FrameEncoder::Monochrome() const {
    return mode_ == ColourMode::Monochrome || look_ == ScreenLook::Monochrome;
}

FrameEncoder::MonochromeStyle FrameEncoder::MonochromeStyleOf(std::uint8_t attr) {
    // A monochrome adapter: foreground 1 on black underlines, a light background reverses,
    // foreground and background alike hide the text.
    const int background = (attr >> 4) & 0x07;
    const int low = attr & 0x77;
    if (low == 0x01) {
        return MonochromeStyle::Underline;
    }
    if (background >= 4 || low == 0x70) {
        return MonochromeStyle::Reverse;
    }
    return low == 0x00 ? MonochromeStyle::Hidden : MonochromeStyle::Normal;
}

bool FrameEncoder::ClearShowsBlank(std::uint8_t attr) const {
    // A terminal erases with the background colour alone: never underlined, never in reverse
    // video. In colour that is the blank itself; on a monochrome screen only the plain styles.
    if (!Monochrome()) {
        return true;
    }
    const MonochromeStyle style = MonochromeStyleOf(attr);
    return style == MonochromeStyle::Normal || style == MonochromeStyle::Hidden;
}

std::string FrameEncoder::MonochromeSequence(std::uint8_t attr) const {
    std::string out = "\x1b[0";
    if ((attr & 0x08) != 0) {
        out += ";1"; // bit 3 brightens
    }
    switch (MonochromeStyleOf(attr)) {
    case MonochromeStyle::Underline:
        out += ";4";
        break;
    case MonochromeStyle::Reverse:
        out += ";7";
        break;
    case MonochromeStyle::Hidden:
        out += ";8";
        break;
    case MonochromeStyle::Normal:
        break;
    }
    if (mode_ == ColourMode::TrueColour) {
        // A VGA drives its monochrome screen through the DAC too: the fade shows.
        AppendRgb(out, ";38;2", colours_[(attr & 0x08) != 0 ? 15 : 7]);
        AppendRgb(out, ";48;2", colours_[0]);
    }
    if ((attr & 0x80) != 0) {
        out += ";5";
    }
    out += 'm';
    return out;
}

std::string FrameEncoder::GreySequence(std::uint8_t attr) const {
    const int foreground = attr & 0x0F;
    const int background = (attr >> 4) & 0x07;
    if (mode_ == ColourMode::TrueColour) {
        // The grey of each colour in the table, as a VGA sums colours for a grey monitor.
        std::string out = "\x1b[0";
        const auto grey = [this](int colour) {
            const auto level =
                static_cast<std::uint8_t>(Luminance(colours_[static_cast<std::size_t>(colour)]));
            return std::array<std::uint8_t, 3>{level, level, level};
        };
        AppendRgb(out, ";38;2", grey(foreground));
        AppendRgb(out, ";48;2", grey(background));
        if ((attr & 0x80) != 0) {
            out += ";5";
        }
        out += 'm';
        return out;
    }
    const TextColours& standard = StandardTextColours();
    const int greyForeground =
        GreyColourOf(Luminance(standard[static_cast<std::size_t>(foreground)]));
    // Backgrounds have eight colours: black or light grey.
    const int greyBackground =
        GreyColourOf(Luminance(standard[static_cast<std::size_t>(background)])) == 7 ? 7 : 0;
    return ColourSequence(
        static_cast<std::uint8_t>((attr & 0x80) | (greyBackground << 4) | greyForeground));
}

std::string FrameEncoder::ColourSequence(std::uint8_t attr) const {
    const int foreground = attr & 0x0F;
    const int background = (attr >> 4) & 0x07;
    std::string out = "\x1b[0";
    if (palette_) {
        // Through the palette a true-colour terminal shows the table in its sixteen colours,
        // each one exactly.
        AppendAnsiPair(out, AnsiOfPc(foreground), AnsiOfPc(background));
        if ((attr & 0x80) != 0) {
            out += ";5";
        }
        out += 'm';
        return out;
    }
    switch (mode_) {
    case ColourMode::Monochrome:
        return MonochromeSequence(attr);
    case ColourMode::Ansi8:
        // The Linux console's own colours are the VGA's.
        if ((foreground & 0x08) != 0) {
            out += ";1";
        }
        AppendAnsiPair(out, AnsiOfPc(foreground & 0x07), AnsiOfPc(background));
        break;
    case ColourMode::Ansi16: {
        const AnsiPair pair = (look_ == ScreenLook::Greys ? SixteenColourGreyPairs()
                                                          : SixteenColourPairs())[attr & 0x7F];
        AppendAnsiPair(out, pair.foreground, pair.background);
        break;
    }
    case ColourMode::Ansi256:
        out += ";38;5;";
        AppendNumber(out, Nearest256Entries()[static_cast<std::size_t>(foreground)]);
        out += ";48;5;";
        AppendNumber(out, Nearest256Entries()[static_cast<std::size_t>(background)]);
        break;
    case ColourMode::TrueColour:
        AppendRgb(out, ";38;2", colours_[static_cast<std::size_t>(foreground)]);
        AppendRgb(out, ";48;2", colours_[static_cast<std::size_t>(background)]);
        break;
    }
    if ((attr & 0x80) != 0) {
        out += ";5";
    }
    out += 'm';
    return out;
}

void FrameEncoder::AppendAnsiPair(std::string& out, int foreground, int background) {
    out += foreground < 8 ? ";3" : ";9";
    AppendNumber(out, foreground & 0x07);
    out += background < 8 ? ";4" : ";10";
    AppendNumber(out, background & 0x07);
}

void FrameEncoder::MoveTo(int x, int y, std::string& out) {
    if (cursorX_ && *cursorX_ == x && cursorY_ == y) {
        return;
    }
    if (cursorX_ && cursorY_ == y && x > *cursorX_ && x - *cursorX_ <= 4) {
        // Short hop on the same row: CSI n C is shorter than a full position.
        out += "\x1b[";
        if (x - *cursorX_ > 1) {
            AppendNumber(out, x - *cursorX_);
        }
        out += 'C';
    } else {
        out += "\x1b[";
        if (y > 0) {
            AppendNumber(out, y + 1);
        }
        if (x > 0) {
            out += ';';
            AppendNumber(out, x + 1);
        }
        out += 'H';
    }
    cursorX_ = x;
    cursorY_ = y;
}

void FrameEncoder::PutCell(const Cell& cell, int width, std::string& out) {
    if (!attr_ || *attr_ != cell.attr) {
        out += AttributeSequence(cell.attr);
        attr_ = cell.attr;
    }
    char32_t glyph = cell.glyph;
    // Control characters would act instead of showing: draw the PC's symbol for them.
    if (glyph < 0x20) {
        glyph = Cp437Glyph(static_cast<std::uint8_t>(glyph));
    } else if (glyph == 0x7F || (glyph >= 0x80 && glyph < 0xA0)) {
        glyph = U'?';
    }
    PutGlyph(glyph, out);
    // Autowrap is off, so the cursor stays in the last column after writing there; other
    // columns advance by one.
    if (*cursorX_ + 1 < width) {
        ++*cursorX_;
    } else {
        cursorX_.reset();
    }
}

void FrameEncoder::PutGlyph(char32_t glyph, std::string& out) {
    if (charset_ == TerminalCharset::Utf8) {
        AppendUtf8(out, glyph);
        return;
    }
    // Bytes above 0x7F would be read as other characters, some as C1 controls.
    const AsciiGlyph ascii = NearestAscii(glyph);
    if (ascii.lineDrawing != lineDrawing_ && !SameInLineDrawing(ascii.character)) {
        out += ascii.lineDrawing ? "\x1b(0" : "\x1b(B";
        lineDrawing_ = ascii.lineDrawing;
    }
    out += ascii.character;
}

void FrameEncoder::Encode(const CellBuffer& frame, int cursorX, int cursorY, bool cursorVisible,
                          std::string& out) {
    out += paletteChanges_;
    paletteChanges_.clear();
    const bool full =
        !valid_ || shown_.Width() != frame.Width() || shown_.Height() != frame.Height();
    if (full) {
        // Clear in the colours of the first cell where the clear really gives its blank (else
        // in plain white on black), then draw everything that is not that blank.
        const std::uint8_t first =
            frame.Width() > 0 && frame.Height() > 0 ? frame.Get(0, 0).attr : Cell{}.attr;
        const Cell background{U' ', ClearShowsBlank(first) ? first : Cell{}.attr};
        out += AttributeSequence(background.attr);
        attr_ = background.attr;
        out += "\x1b[H\x1b[2J";
        cursorX_ = 0;
        cursorY_ = 0;
        cursorVisible_.reset(); // after a stop or a reset the terminal may show it or not
        shownBlock_.reset();
        shown_ = CellBuffer(frame.Width(), frame.Height());
        shown_.Fill(background);
        valid_ = true;
    }
    // Cursor off while drawing, so it does not flicker across the screen.
    auto hideCursor = [this, &out] {
        if (cursorVisible_.value_or(true)) {
            out += "\x1b[?25l";
            cursorVisible_ = false;
        }
    };
    const int width = frame.Width();
    for (int y = 0; y < frame.Height(); ++y) {
        const Cell* next = frame.Row(y);
        Cell* const shown = shown_.MutableRow(y);
        int x = 0;
        while (x < width) {
            if (next[x] == shown[x]) {
                ++x;
                continue;
            }
            hideCursor();
            MoveTo(x, y, out);
            // Write this run of changed cells; a gap of up to three unchanged cells with the
            // same colours is cheaper to rewrite than to jump over.
            int end = x;
            while (end < width) {
                if (next[end] != shown[end]) {
                    ++end;
                    continue;
                }
                int gap = end;
                while (gap < width && gap - end < 4 && next[gap] == shown[gap] &&
                       next[gap].attr == next[end - 1].attr) {
                    ++gap;
                }
                if (gap < width && gap - end < 4 && next[gap] != shown[gap]) {
                    end = gap;
                } else {
                    break;
                }
            }
            for (int i = x; i < end; ++i) {
                PutCell(next[i], width, out);
                shown[i] = next[i];
            }
            x = end;
        }
    }
    if (lineDrawing_) {
        // ASCII again between frames: whatever else writes to the terminal reads as text.
        out += "\x1b(B";
        lineDrawing_ = false;
    }
    if (cursorVisible && frame.Contains(cursorX, cursorY)) {
        // The PC's shapes, whatever the terminal's own one is: an underline, or a block for
        // overwriting.
        if (cursorShapes_ && shownBlock_.value_or(!cursorBlock_) != cursorBlock_) {
            out += cursorBlock_ ? "\x1b[2 q" : "\x1b[4 q"; // steady block, steady underline
            shownBlock_ = cursorBlock_;
            shapeChanged_ = true;
        }
        const bool placed = cursorX_ && *cursorX_ == cursorX && cursorY_ == cursorY;
        if (!placed || !cursorVisible_.value_or(false)) {
            MoveTo(cursorX, cursorY, out);
            out += "\x1b[?25h";
            cursorVisible_ = true;
        }
    } else {
        hideCursor();
    }
}

} // namespace pc
