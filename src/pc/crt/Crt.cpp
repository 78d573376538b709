#include "pc/crt/Crt.h"

namespace pc {

Crt::Crt() {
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
    for (const char c : text) {
        PutChar(c);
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
        Bell();
        return;
    case '\b':
        if (cursorColumn_ > left_) {
            --cursorColumn_;
        }
        return;
    default:
        cells_[cursorRow_ - 1][cursorColumn_ - 1] = CrtCell{c, attribute_};
        if (++cursorColumn_ > right_) {
            cursorColumn_ = left_;
            LineFeed();
        }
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
    for (;;) {
        if (interruptCheck_) {
            interruptCheck_();
        }
        BeforeKeyWait();
        const int key = NextKey();
        if (key == kEndOfInput) {
            inputEnded_ = true;
            if (interruptCheck_) {
                // A terminal that hangs up ends the input and sends its signal together: the
                // signal, not an Esc made of the end, decides how the program ends.
                interruptCheck_();
            }
        }
        if (key != kInterrupted) {
            return key;
        }
    }
}

char Crt::ReadKey() {
    const int key = WaitForKey();
    return key == kEndOfInput ? kKeyEsc : static_cast<char>(key);
}

std::string Crt::ReadLine(std::size_t maxLength) {
    std::string line;
    auto eraseAll = [&] {
        for (; !line.empty(); line.pop_back()) {
            Write("\b \b");
        }
    };
    for (;;) {
        const int key = WaitForKey();
        if (key == kEndOfInput || key == kKeyEnter || key == '\n') {
            break;
        }
        if (key == kKeyBackspace || key == 127) {
            if (!line.empty()) {
                line.pop_back();
                Write("\b \b");
            }
        } else if (key == kKeyEsc || key == 21 /* Ctrl+U */) {
            eraseAll();
        } else if (static_cast<unsigned char>(key) >= 32 && line.size() < maxLength) {
            line.push_back(static_cast<char>(key));
            Write(std::string_view(&line.back(), 1));
        }
    }
    Write("\r\n");
    return line;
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
        text.push_back(Cell(column, row).glyph);
    }
    return text;
}

} // namespace pc
