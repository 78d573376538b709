#include "tv/View.h"

#include "tv/Application.h"
#include "tv/Group.h"
#include "tv/ModalLoop.h"
#include "tv/Text.h"

namespace tv {

namespace {

// Shown where a colour index falls outside a palette: hard to miss, so the fault is found.
constexpr std::uint8_t kBadColour = 0xCF;

} // namespace

View::View(const Rect& bounds) : bounds_(bounds) {}

View::~View() {
    // A view the caller owns may end while still inserted: the group must not keep it.
    if (owner_ != nullptr) {
        owner_->Remove(*this);
    }
}

void View::ChangeBounds(const Rect& bounds) {
    bounds_ = bounds;
    DrawView();
}

void View::PullInto(const Rect& room) {
    const Rect pulled = bounds_.PulledInto(room);
    if (pulled != bounds_) {
        ChangeBounds(pulled);
    }
}

void View::MoveTo(int x, int y) {
    ChangeBounds(Rect{x, y, x + bounds_.Width(), y + bounds_.Height()});
}

Point View::MakeGlobal(Point local) const {
    Point p = local + bounds_.a;
    for (const Group* g = owner_; g != nullptr; g = g->Owner()) {
        p = p + g->Bounds().a;
    }
    return p;
}

Point View::MakeLocal(Point global) const {
    return global - MakeGlobal(Point{0, 0});
}

bool View::ContainsMouse(const Event& event) const {
    return Visible() && Extent().Contains(MakeLocal(event.where));
}

void View::SetState(std::uint16_t flags, bool on) {
    const std::uint16_t before = state_;
    state_ = on ? (state_ | flags) : (state_ & ~flags);
    if (before != state_) {
        DrawView();
    }
}

void View::SetOption(std::uint16_t flag, bool on) {
    options_ = on ? (options_ | flag) : (options_ & ~flag);
}

bool View::Selected() const {
    return owner_ != nullptr && owner_->Current() == this;
}

bool View::Focused() const {
    // The focus runs from the view of the innermost modal run down its current views.
    const Application* app = App();
    if (app != nullptr && app->TopModal() == this) {
        return true;
    }
    return owner_ != nullptr && Selected() && owner_->Focused();
}

void View::Select() {
    if (owner_ != nullptr && HasOption(Option::Selectable)) {
        owner_->SetCurrent(this);
    }
}

void View::SelectionChanged(bool) {
    DrawView();
}

std::uint8_t View::GetColor(std::uint8_t index) const {
    std::uint8_t colour = index;
    for (const View* v = this; v != nullptr; v = v->owner_) {
        const std::span<const std::uint8_t> palette = v->GetPalette();
        if (palette.empty()) {
            continue;
        }
        if (colour == 0 || colour > palette.size()) {
            return kBadColour;
        }
        colour = palette[colour - 1];
    }
    return colour;
}

void View::Draw() {
    FillRect(Extent(), U' ', GetColor(1));
}

void View::DrawView() {
    if (Application* app = App()) {
        app->RequestRedraw();
    }
}

void View::PutCell(int x, int y, pc::Cell cell) {
    if (target_ == nullptr) {
        return;
    }
    const Point p = origin_ + Point{x, y};
    if (clip_.Contains(p)) {
        target_->Put(p.x, p.y, cell);
    }
}

pc::Cell View::CellAt(int x, int y) const {
    if (target_ == nullptr) {
        return {};
    }
    const Point p = origin_ + Point{x, y};
    return target_->Get(p.x, p.y);
}

void View::WriteChar(int x, int y, char32_t glyph, std::uint8_t attr, int count) {
    for (int i = 0; i < count; ++i) {
        PutCell(x + i, y, pc::Cell{glyph, attr});
    }
}

int View::WriteText(int x, int y, std::string_view text, std::uint8_t attr, int maxWidth) {
    const std::u32string chars = DecodeUtf8(text);
    int written = 0;
    for (char32_t c : chars) {
        if (maxWidth >= 0 && written >= maxWidth) {
            break;
        }
        PutCell(x + written, y, pc::Cell{c, attr});
        ++written;
    }
    return x + written;
}

int View::WriteHotText(int x, int y, std::string_view text, std::uint8_t attr, std::uint8_t hotAttr,
                       int maxWidth) {
    const std::u32string chars = DecodeUtf8(text);
    int written = 0;
    bool hot = false;
    for (char32_t c : chars) {
        if (c == U'~') {
            hot = !hot;
            continue;
        }
        if (maxWidth >= 0 && written >= maxWidth) {
            break;
        }
        PutCell(x + written, y, pc::Cell{c, hot ? hotAttr : attr});
        ++written;
    }
    return x + written;
}

void View::FillRect(const Rect& area, char32_t glyph, std::uint8_t attr) {
    for (int y = area.a.y; y < area.b.y; ++y) {
        for (int x = area.a.x; x < area.b.x; ++x) {
            PutCell(x, y, pc::Cell{glyph, attr});
        }
    }
}

void View::SetCursor(int x, int y) {
    if (cursor_ != Point{x, y}) {
        cursor_ = Point{x, y};
        DrawView();
    }
}

void View::HandleEvent(Event&) {}

bool View::TakesHotKey(std::uint16_t) const {
    return false;
}

void View::GetEvent(Event& event) {
    if (owner_ != nullptr) {
        owner_->GetEvent(event);
    } else {
        event.Clear();
    }
}

void View::PutEvent(const Event& event) {
    if (owner_ != nullptr) {
        owner_->PutEvent(event);
    }
}

bool View::TrackMouse(Event& event) {
    const Application* app = App();
    const std::uint64_t breaks = app != nullptr ? app->GestureBreaks() : 0;
    // The move or the release that ends this wait; nothing when the gesture is broken off.
    event.Clear();
    const std::optional<bool> moved =
        RunModalLoop<bool>(*this, [&](Event& e) -> std::optional<bool> {
            if (e.what == EventKind::KeyDown || e.what == EventKind::Command) {
                // The key (or the command a status key made of it) acts once the gesture is over.
                PutEvent(e);
                return false;
            }
            if (app->GestureBreaks() != breaks) {
                return false;
            }
            switch (e.what) {
            case EventKind::MouseUp:
            case EventKind::MouseMove:
            case EventKind::MouseAuto:
                event = e;
                return e.what != EventKind::MouseUp;
            default:
                return std::nullopt; // the idle "nothing", broadcasts, a press of another button
            }
        });
    return moved.value_or(false);
}

std::uint16_t View::Execute() {
    return cmCancel;
}

void View::EndModal(std::uint16_t command) {
    if (owner_ != nullptr) {
        owner_->EndModal(command);
    }
}

bool View::Valid(std::uint16_t) {
    return true;
}

bool View::CommandEnabled(std::uint16_t command) const {
    const Application* app = App();
    return app == nullptr || app->CommandEnabled(command);
}

Application* View::App() const {
    const View* v = this;
    while (v->owner_ != nullptr) {
        v = v->owner_;
    }
    return dynamic_cast<Application*>(const_cast<View*>(v));
}

} // namespace tv
