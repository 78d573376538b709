#include "tv/Window.h"

#include "pc/screen/InputEvent.h"
#include "tv/Application.h"
#include "tv/Keys.h"
#include "tv/ModalLoop.h"
#include "tv/Text.h"

#include <algorithm>
#include <array>

namespace tv {

namespace {

constexpr std::array<std::uint8_t, 8> kBlueWindow = {8, 9, 10, 11, 12, 13, 14, 15};
constexpr std::array<std::uint8_t, 8> kCyanWindow = {16, 17, 18, 19, 20, 21, 22, 23};
constexpr std::array<std::uint8_t, 8> kGrayWindow = {24, 25, 26, 27, 28, 29, 30, 31};

constexpr int kCloseMarkX = 2;
constexpr int kMarkWidth = 3;

} // namespace

// --- Frame ---

Frame::Frame(const Rect& bounds) : View(bounds) {}

Window* Frame::OwnerWindow() const {
    return dynamic_cast<Window*>(Owner());
}

int Frame::TitleRoom(int width) {
    return std::max(0, width - 2 * (kCloseMarkX + kMarkWidth + 1));
}

void Frame::Draw() {
    const Window* w = OwnerWindow();
    const bool active = w != nullptr && (w->Active() || w->GetState(State::Dragging));
    const std::uint8_t attr = GetColor(active ? 2 : 1);
    const std::uint8_t marks = GetColor(3);
    const int width = Size().x;
    const int height = Size().y;
    const char32_t h = active ? U'\u2550' : U'\u2500';
    const char32_t v = active ? U'\u2551' : U'\u2502';
    WriteChar(0, 0, active ? U'\u2554' : U'\u250C', attr);
    WriteChar(1, 0, h, attr, width - 2);
    WriteChar(width - 1, 0, active ? U'\u2557' : U'\u2510', attr);
    for (int y = 1; y < height - 1; ++y) {
        WriteChar(0, y, v, attr);
        WriteChar(width - 1, y, v, attr);
    }
    WriteChar(0, height - 1, active ? U'\u255A' : U'\u2514', attr);
    WriteChar(1, height - 1, h, attr, width - 2);
    WriteChar(width - 1, height - 1, active ? U'\u255D' : U'\u2518', attr);
    if (w == nullptr) {
        return;
    }
    if (!w->Title().empty()) {
        const std::string title = " " + w->Title() + " ";
        const int tw = std::min(TextWidth(title), TitleRoom(width));
        WriteText((width - tw) / 2, 0, title, attr, tw);
    }
    if (active && (w->Flags() & WindowFlag::Close) != 0) {
        WriteText(kCloseMarkX, 0, "[", attr);
        WriteChar(kCloseMarkX + 1, 0, U'\u25A0', marks);
        WriteText(kCloseMarkX + 2, 0, "]", attr);
    }
    if (w->Number() >= 1 && w->Number() <= 9 && width > 2 * (kCloseMarkX + kMarkWidth) + 4) {
        WriteChar(width - kCloseMarkX - kMarkWidth - 2, 0,
                  static_cast<char32_t>(U'0' + w->Number()), attr);
    }
    if (active && (w->Flags() & WindowFlag::Zoom) != 0 && w->Owner() != nullptr) {
        const bool zoomed = w->Bounds() == w->Owner()->Extent();
        const int x = width - kCloseMarkX - kMarkWidth;
        WriteText(x, 0, "[", attr);
        WriteChar(x + 1, 0, zoomed ? U'\u2195' : U'\u2191', marks);
        WriteText(x + 2, 0, "]", attr);
    }
    if (active && (w->Flags() & WindowFlag::Grow) != 0) {
        // The corner that resizes the window, in the colour of the marks.
        WriteChar(width - 2, height - 1, h, marks);
        WriteChar(width - 1, height - 1, U'\u255D', marks);
    }
}

void Frame::HandleEvent(Event& event) {
    Window* w = OwnerWindow();
    if (w == nullptr || event.what != EventKind::MouseDown) {
        return;
    }
    const Point p = MakeLocal(event.where);
    const int width = Size().x;
    const int height = Size().y;
    const std::uint8_t flags = w->Flags();
    if (p.y == 0) {
        if ((flags & WindowFlag::Close) != 0 && p.x >= kCloseMarkX &&
            p.x < kCloseMarkX + kMarkWidth) {
            PutEvent(Event::Command(cmClose, 0, w));
            event.Clear();
            return;
        }
        const int zoomX = width - kCloseMarkX - kMarkWidth;
        if ((flags & WindowFlag::Zoom) != 0 &&
            ((p.x >= zoomX && p.x < zoomX + kMarkWidth) || event.doubleClick)) {
            PutEvent(Event::Command(cmZoom, 0, w));
            event.Clear();
            return;
        }
        if ((flags & WindowFlag::Move) != 0 && w->Owner() != nullptr) {
            // Drag the window by its top line.
            const Point grip = event.where - w->MakeGlobal(Point{0, 0});
            w->SetState(State::Dragging, true);
            Event e = event;
            while (w->TrackMouse(e)) {
                const Point topLeft = w->Owner()->MakeLocal(e.where - grip);
                const Rect limits = w->Owner()->Extent();
                const int x = std::clamp(topLeft.x, limits.a.x - w->Size().x + 2, limits.b.x - 2);
                const int y = std::clamp(topLeft.y, limits.a.y, limits.b.y - 1);
                w->MoveTo(x, y);
            }
            w->SetState(State::Dragging, false);
            event.Clear();
        }
        return;
    }
    if ((flags & WindowFlag::Grow) != 0 && p.y == height - 1 && p.x >= width - 2 &&
        w->Owner() != nullptr) {
        w->SetState(State::Dragging, true);
        Event e = event;
        while (w->TrackMouse(e)) {
            const Point corner = w->Owner()->MakeLocal(e.where);
            const Rect b = w->Bounds();
            const int right = std::max(corner.x + 1, b.a.x + w->MinimumSize().x);
            const int bottom = std::max(corner.y + 1, b.a.y + w->MinimumSize().y);
            w->ChangeBounds(Rect{b.a.x, b.a.y, right, bottom});
        }
        w->SetState(State::Dragging, false);
        event.Clear();
    }
}

// --- Window ---

Window::Window(const Rect& bounds, std::string title, int number)
    : Group(bounds), title_(std::move(title)), number_(number) {
    options_ |= Option::Selectable | Option::TopSelect;
    state_ |= State::Shadow;
    frame_ = Insert(std::make_unique<Frame>(Extent()));
}

void Window::SetTitle(std::string title) {
    title_ = std::move(title);
    DrawView();
}

void Window::SetFlags(std::uint8_t flags) {
    flags_ = flags;
    DrawView();
}

std::span<const std::uint8_t> Window::GetPalette() const {
    switch (colours_) {
    case WindowColours::Cyan:
        return kCyanWindow;
    case WindowColours::Gray:
        return kGrayWindow;
    case WindowColours::Blue:
        break;
    }
    return kBlueWindow;
}

void Window::Draw() {
    FillRect(Extent().Grown(-1, -1), U' ', GetColor(PaperColour()));
    DrawChildren();
}

void Window::ChangeBounds(const Rect& bounds) {
    Group::ChangeBounds(bounds);
    frame_->ChangeBounds(Extent());
}

void Window::HandleEvent(Event& event) {
    Group::HandleEvent(event);
    const bool forMe = event.infoPtr == nullptr || event.infoPtr == this;
    if (event.what == EventKind::Command && forMe) {
        switch (event.command) {
        case cmClose:
            if ((flags_ & WindowFlag::Close) != 0) {
                event.Clear();
                Close();
            }
            break;
        case cmZoom:
            if ((flags_ & WindowFlag::Zoom) != 0) {
                event.Clear();
                Zoom();
            }
            break;
        case cmResize:
            if ((flags_ & (WindowFlag::Move | WindowFlag::Grow)) != 0) {
                event.Clear();
                DragByKeyboard();
            }
            break;
        default:
            break;
        }
    } else if (event.what == EventKind::KeyDown) {
        if (event.keyCode == kbTab || event.keyCode == kbShiftTab) {
            FocusNext(event.keyCode == kbTab);
            event.Clear();
        }
    }
}

bool Window::Active() const {
    const Application* app = App();
    if (app == nullptr) {
        return false;
    }
    // The modal runs from the innermost out, passing over the menus and boxes, down to the
    // run this window belongs to; the window is active when each view from it up to that run
    // is the current one of its owner, or is covered only by one of the views passed over.
    const std::vector<View*>& runs = app->ModalRuns();
    auto passed = runs.rbegin();
    for (; passed != runs.rend() && *passed != this; ++passed) {
        if (!(*passed)->HasOption(Option::Overlay)) {
            break;
        }
    }
    if (passed == runs.rend()) {
        return false;
    }
    const View* run = *passed;
    const auto overlaid = [&](const View* current) {
        return std::find(runs.rbegin(), passed, current) != passed;
    };
    for (const View* v = this; v != run; v = v->Owner()) {
        if (v->Owner() == nullptr) {
            return false; // not inside that run: behind it
        }
        const View* current = v->Owner()->Current();
        if (current != v && !overlaid(current)) {
            return false;
        }
    }
    return true;
}

void Window::Close() {
    const Application* app = App();
    if (app != nullptr && app->IsModal(*this)) {
        EndModal(cmCancel);
        return;
    }
    if (Valid(cmClose) && Owner() != nullptr) {
        Owner()->Destroy(*this);
    }
}

void Window::Zoom() {
    if (Owner() == nullptr) {
        return;
    }
    const Rect full = Owner()->Extent();
    if (Bounds() != full) {
        unzoomed_ = Bounds();
        ChangeBounds(full);
    } else if (!unzoomed_.Empty()) {
        ChangeBounds(unzoomed_);
    }
}

void Window::DragByKeyboard() {
    if (Owner() == nullptr) {
        return;
    }
    const Rect saved = Bounds();
    SetState(State::Dragging, true);
    RunModalLoop<bool>(*this, [&](const Event& e) -> std::optional<bool> {
        if (e.what != EventKind::KeyDown) {
            return std::nullopt;
        }
        if (e.keyCode == kbEnter) {
            return true;
        }
        if (e.keyCode == kbEsc) {
            ChangeBounds(saved);
            return true;
        }
        MoveByKey(e);
        return std::nullopt;
    });
    SetState(State::Dragging, false);
}

void Window::MoveByKey(const Event& key) {
    int dx = 0;
    int dy = 0;
    switch (key.keyCode & 0xFF00) {
    case kbLeft:
        dx = -1;
        break;
    case kbRight:
        dx = 1;
        break;
    case kbUp:
        dy = -1;
        break;
    case kbDown:
        dy = 1;
        break;
    default:
        return;
    }
    const Rect limits = Owner()->Extent();
    Rect b = Bounds();
    const bool grow = (key.shiftState & (pc::kShiftLeft | pc::kShiftRight)) != 0;
    if (grow && (flags_ & WindowFlag::Grow) != 0) {
        b.b.x = std::clamp(b.b.x + dx, b.a.x + kMinimumSize.x, limits.b.x);
        b.b.y = std::clamp(b.b.y + dy, b.a.y + kMinimumSize.y, limits.b.y);
    } else if (!grow && (flags_ & WindowFlag::Move) != 0) {
        const int x = std::clamp(b.a.x + dx, limits.a.x, limits.b.x - b.Width());
        const int y = std::clamp(b.a.y + dy, limits.a.y, limits.b.y - b.Height());
        b = b.Moved(x - b.a.x, y - b.a.y);
    }
    ChangeBounds(b);
}

} // namespace tv
