#include "pc/crt/Crt.h"

#include "pc/screen/InputDecoder.h"
#include "pc/screen/ScreenTooSmall.h"

#include <algorithm>

namespace pc {

namespace {

// The bytes a DOS program reads for a key: its character, Esc and the character for Alt with
// one (a terminal cannot tell that from Esc typed quickly before it), the UTF-8 bytes of a
// character outside ASCII, the PC code's character byte otherwise (8 for the Delete byte that
// terminals send for Backspace, 0 for keys without a character).
std::string KeyBytes(const InputEvent& key) {
    if (key.character >= 0x80) {
        std::string bytes;
        AppendUtf8(bytes, key.character);
        return bytes;
    }
    if (key.character >= 0x20 && key.character < 0x7F) {
        return std::string(1, static_cast<char>(key.character));
    }
    if (const char32_t alt = AltKeyCharacter(key.keyCode, key.shiftState); alt != 0) {
        return std::string{kKeyEsc, static_cast<char>(alt)};
    }
    return std::string(1, static_cast<char>(key.keyCode & 0xFFu));
}

} // namespace

Crt::Crt(Screen& screen) : screen_(screen) {
    for (auto& row : cells_) {
        row.fill(CrtCell{});
    }
}

void Crt::Window(int left, int top, int right, int bottom) {
    if (left < 1 || top < 1 || right > kCrtColumns || bottom > kCrtRows || left > right ||
        top > bottom) {
        return;
    }
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    cursorColumn_ = left_;
    cursorRow_ = top_;
    Changed();
}

void Crt::GotoXY(int x, int y) {
    const int column = left_ + x - 1;
    const int row = top_ + y - 1;
    if (x < 1 || y < 1 || column > right_ || row > bottom_) {
        return;
    }
    cursorColumn_ = column;
    cursorRow_ = row;
    Changed();
}

void Crt::ClrScr() {
    for (int row = top_; row <= bottom_; ++row) {
        for (int column = left_; column <= right_; ++column) {
            cells_[row - 1][column - 1] = CrtCell{' ', attribute_};
        }
    }
    cursorColumn_ = left_;
    cursorRow_ = top_;
    Changed();
}

void Crt::Write(std::string_view text) {
    for (std::string_view rest = text; !rest.empty();) {
        if (static_cast<unsigned char>(rest.front()) < 0x80) {
            PutChar(rest.front());
            rest.remove_prefix(1);
            continue;
        }
        const Utf8Step step = DecodeUtf8Step(rest);
        if (step.status == Utf8Step::Status::Decoded) {
            PutGlyph(step.glyph);
            rest.remove_prefix(step.length);
        } else {
            PutGlyph(Cp437Glyph(static_cast<std::uint8_t>(rest.front())));
            rest.remove_prefix(1);
        }
    }
    Written(text);
    Changed();
}

void Crt::PutChar(char c) {
    switch (c) {
    case '\r':
        cursorColumn_ = left_;
        return;
    case '\n':
        LineFeed();
        return;
    case '\a':
        screen_.Bell();
        return;
    case '\b':
        if (cursorColumn_ > left_) {
            --cursorColumn_;
        }
        return;
    default:
        PutGlyph(Cp437Glyph(static_cast<std::uint8_t>(c)));
    }
}

void Crt::PutGlyph(char32_t glyph) {
    cells_[cursorRow_ - 1][cursorColumn_ - 1] = CrtCell{glyph, attribute_};
    if (++cursorColumn_ > right_) {
        cursorColumn_ = left_;
        LineFeed();
    }
}

void Crt::LineFeed() {
    if (cursorRow_ < bottom_) {
        ++cursorRow_;
    } else {
        ScrollWindowUp();
    }
}

void Crt::ScrollWindowUp() {
    for (int row = top_; row < bottom_; ++row) {
        for (int column = left_; column <= right_; ++column) {
            cells_[row - 1][column - 1] = cells_[row][column - 1];
        }
    }
    for (int column = left_; column <= right_; ++column) {
        cells_[bottom_ - 1][column - 1] = CrtCell{' ', attribute_};
    }
}

void Crt::SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
    cursorStart_ = startLine;
    cursorEnd_ = endLine;
    Changed();
}

int Crt::WaitForKey() {
    waitLeft_ = false;
    for (;;) {
        if (LeaveWait()) {
            return kWaitLeft;
        }
        Flush(); // whatever the screen holds must be visible while the user decides
        const int key = NextKey();
        if (key == kEndOfInput) {
            inputEnded_ = true;
            // A terminal that hangs up ends the input and sends its signal together: the
            // signal, not an Esc made of the end, decides how the program ends.
            return LeaveWait() ? kWaitLeft : key;
        }
        // A key pressed while the screen is too small to show the question answers nothing:
        // the wait goes on until the terminal is large enough again.
        if (key != kInterrupted && !ScreenTooSmall(screen_.Buffer())) {
            return key;
        }
    }
}

bool Crt::LeaveWait() {
    waitLeft_ = interruptCheck_ && interruptCheck_();
    return waitLeft_;
}

void Crt::DiscardTypedKeys() {
    pendingKeys_.clear();
    screen_.DiscardInput();
}

char Crt::ReadKey() {
    const int key = WaitForKey();
    return key == kEndOfInput || key == kWaitLeft ? kKeyEsc : static_cast<char>(key);
}

std::string Crt::ReadLine(std::size_t maxLength) {
    std::string line;
    std::size_t characters = 0;
    std::string partial; // the first bytes of a character whose other bytes are still to come
    auto removeLast = [&] {
        std::size_t start = line.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(line[start]) & 0xC0) == 0x80) {
            --start; // a continuation byte: the character began before it
        }
        line.erase(start);
        --characters;
        Write("\b \b");
    };
    auto add = [&](std::string_view character) {
        if (characters < maxLength) {
            line += character;
            ++characters;
            Write(character);
        }
    };
    for (;;) {
        const int key = WaitForKey();
        if (key == kWaitLeft) {
            return line;
        }
        if (key >= 0x80) {
            // The bytes of one key's character come together: show and keep it whole.
            partial.push_back(static_cast<char>(key));
            const Utf8Step step = DecodeUtf8Step(partial);
            if (step.status == Utf8Step::Status::Incomplete) {
                continue;
            }
            if (step.status == Utf8Step::Status::Decoded) {
                add(partial);
            }
            partial.clear();
            continue;
        }
        partial.clear();
        if (key == kEndOfInput || key == kKeyEnter || key == '\n') {
            break;
        }
        if (key == kKeyBackspace || key == 127) {
            if (!line.empty()) {
                removeLast();
            }
        } else if (key == kKeyEsc || key == 21 /* Ctrl+U */) {
            while (!line.empty()) {
                removeLast();
            }
        } else if (key >= 32) {
            const char c = static_cast<char>(key);
            add(std::string_view(&c, 1));
        }
    }
    Write("\r\n");
    return line;
}

void Crt::Flush() {
    CellBuffer& buffer = screen_.Buffer();
    if (ScreenTooSmall(buffer)) {
        // Clipped texts would read as something else: say what size is needed instead.
        DrawScreenTooSmall(buffer);
        screen_.SetCursor(0, 0, false);
        screen_.Flush();
        tooSmallShown_ = true;
        return;
    }
    if (tooSmallShown_) {
        // The message may reach beyond the columns and rows drawn here.
        buffer.Fill(pc::Cell{});
        tooSmallShown_ = false;
    }
    for (int row = 0; row < ShownRows(); ++row) {
        for (int column = 0; column < kCrtColumns; ++column) {
            const CrtCell& cell = cells_[row][column];
            buffer.Put(column, row, pc::Cell{cell.glyph, cell.attribute});
        }
    }
    const bool cursorShown = cursorRow_ <= ShownRows();
    screen_.SetCursor(cursorColumn_ - 1, std::min(cursorRow_, ShownRows()) - 1,
                      CursorVisible() && cursorShown);
    screen_.Flush();
}

int Crt::ShownRows() const {
    return std::min(kCrtRows, screen_.Buffer().Height());
}

int Crt::NextKey() {
    while (pendingKeys_.empty()) {
        const std::optional<InputEvent> event = screen_.Poll(-1);
        if (!event) {
            return kEndOfInput;
        }
        if (event->kind == InputKind::Resize) {
            return kInterrupted;
        }
        if (event->kind == InputKind::Key) {
            const std::string bytes = KeyBytes(*event);
            pendingKeys_.assign(bytes.begin(), bytes.end());
        }
    }
    const char key = pendingKeys_.front();
    pendingKeys_.pop_front();
    return static_cast<unsigned char>(key);
}

CrtCell Crt::Cell(int column, int row) const {
    if (column < 1 || row < 1 || column > kCrtColumns || row > kCrtRows) {
        return CrtCell{};
    }
    return cells_[row - 1][column - 1];
}

std::string Crt::RowText(int row) const {
    std::string text;
    for (int column = 1; column <= kCrtColumns; ++column) {
        AppendUtf8(text, Cell(column, row).glyph);
    }
    return text;
}

} // namespace pc
