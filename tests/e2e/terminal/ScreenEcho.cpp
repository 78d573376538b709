// screen_echo: a full-screen probe of the terminal backend for the end-to-end tests. It shows
// its process id and the screen size on the top row, a row of code page 437 glyphs, and then
// one line per input event as the backend decoded it. Alt+X ends it with exit code 0.
#include "pc/exit/ExitGuard.h"
#include "pc/screen/TerminalScreen.h"

#include <cstdio>
#include <deque>
#include <string>
#include <unistd.h>

namespace {

std::string Describe(const pc::InputEvent& event) {
    char text[96];
    switch (event.kind) {
    case pc::InputKind::Key:
        std::snprintf(text, sizeof text, "key %04X shift %02X char %X", event.keyCode,
                      event.shiftState, static_cast<unsigned>(event.character));
        break;
    case pc::InputKind::MouseDown:
        std::snprintf(text, sizeof text, "down %d,%d buttons %d double %d", event.x, event.y,
                      event.buttons, event.doubleClick ? 1 : 0);
        break;
    case pc::InputKind::MouseUp:
        std::snprintf(text, sizeof text, "up %d,%d", event.x, event.y);
        break;
    case pc::InputKind::MouseMove:
        std::snprintf(text, sizeof text, "move %d,%d buttons %d", event.x, event.y, event.buttons);
        break;
    case pc::InputKind::MouseAuto:
        std::snprintf(text, sizeof text, "auto %d,%d", event.x, event.y);
        break;
    case pc::InputKind::Resize:
        std::snprintf(text, sizeof text, "resize %dx%d", event.x, event.y);
        break;
    case pc::InputKind::FocusChanged:
        std::snprintf(text, sizeof text, "focus");
        break;
    case pc::InputKind::None:
        std::snprintf(text, sizeof text, "none");
        break;
    }
    return text;
}

void PutText(pc::CellBuffer& buffer, int x, int y, const std::string& text, std::uint8_t attr) {
    for (char c : text) {
        buffer.Put(x++, y, pc::Cell{static_cast<char32_t>(static_cast<unsigned char>(c)), attr});
    }
}

void Draw(pc::TerminalScreen& screen, const std::deque<std::string>& lines) {
    pc::CellBuffer& buffer = screen.Buffer();
    buffer.Fill(pc::Cell{U' ', 0x1F});
    char header[64];
    std::snprintf(header, sizeof header, "screen-echo pid=%ld size=%dx%d",
                  static_cast<long>(::getpid()), buffer.Width(), buffer.Height());
    PutText(buffer, 0, 0, header, 0x70);
    const std::uint8_t glyphs[] = {0xC9, 0xCD, 0xBB, 0x01, 0xB0, 0xDB, 0xE1, 0x10, 0x7F};
    int x = 0;
    for (std::uint8_t byte : glyphs) {
        buffer.Put(x++, 1, pc::Cell{pc::Cp437Glyph(byte), 0x1E});
    }
    int y = 2;
    for (const std::string& line : lines) {
        PutText(buffer, 0, y++, line, 0x1F);
    }
    // The bottom-right cell must not scroll the screen.
    buffer.Put(buffer.Width() - 1, buffer.Height() - 1, pc::Cell{U'#', 0x4F});
    screen.Flush();
}

} // namespace

int main() {
    // The program's signal handlers: the terminal given back however it ends, stops, SIGCONT
    // and new sizes handled.
    pc::ExitGuard guard;
    std::string error;
    auto screen = pc::TerminalScreen::Open(error);
    if (!screen) {
        std::fprintf(stderr, "screen_echo: %s\n", error.c_str());
        return 1;
    }
    std::deque<std::string> lines;
    Draw(*screen, lines);
    for (;;) {
        const auto event = screen->Poll(-1);
        if (!event) {
            return 2; // the terminal went away
        }
        if (event->kind == pc::InputKind::Key && event->keyCode == 0x2D00) {
            return 0;
        }
        lines.push_back(Describe(*event));
        while (static_cast<int>(lines.size()) > screen->Buffer().Height() - 3) {
            lines.pop_front();
        }
        Draw(*screen, lines);
    }
}
