#include "tv/Application.h"

#include "tv/Desktop.h"
#include "tv/Keys.h"
#include "tv/Menu.h"
#include "tv/StatusLine.h"
#include "tv/Window.h"

#include <algorithm>

namespace tv {

Application::Application(pc::Screen& screen, pc::Clock& clock)
    // Never laid out smaller than the layouts need: on a smaller terminal nothing is drawn
    // until it has grown.
    : Group(Rect{0, 0, std::max(screen.Buffer().Width(), kMinimumSize.x),
                 std::max(screen.Buffer().Height(), kMinimumSize.y)}),
      screen_(screen), clock_(clock),
      screenMode_(ClassifyScreen(screen.HasColour(), screen.Buffer().Height())) {}

Application::~Application() = default;

void Application::Initialise() {
    if (initialised_) {
        return;
    }
    initialised_ = true;
    const Rect all = Extent();
    std::unique_ptr<MenuBar> bar = InitMenuBar(Rect{0, 0, all.b.x, 1});
    std::unique_ptr<StatusLine> status = InitStatusLine(Rect{0, all.b.y - 1, all.b.x, all.b.y});
    Rect middle = all;
    if (bar != nullptr) {
        middle.a.y = 1;
    }
    if (status != nullptr) {
        middle.b.y = all.b.y - 1;
    }
    std::unique_ptr<Desktop> desk = InitDesktop(middle);
    if (desk != nullptr) {
        desktop_ = Insert(std::move(desk));
    }
    if (status != nullptr) {
        statusLine_ = Insert(std::move(status));
    }
    if (bar != nullptr) {
        menuBar_ = Insert(std::move(bar));
    }
}

std::unique_ptr<Desktop> Application::InitDesktop(const Rect& bounds) {
    return std::make_unique<Desktop>(bounds);
}

std::unique_ptr<MenuBar> Application::InitMenuBar(const Rect&) {
    return nullptr;
}

std::unique_ptr<StatusLine> Application::InitStatusLine(const Rect& bounds) {
    // The window keys work without a visible item.
    return std::make_unique<StatusLine>(bounds,
                                        std::vector<StatusDef>{StatusDef{0,
                                                                         0xFFFF,
                                                                         {{"", kbAltX, cmQuit},
                                                                          {"", kbF10, cmMenu},
                                                                          {"", kbAltF3, cmClose},
                                                                          {"", kbF5, cmZoom},
                                                                          {"", kbCtrlF5, cmResize},
                                                                          {"", kbF6, cmNext}}}});
}

std::uint16_t Application::Run() {
    Initialise();
    PushModal(*this);
    const std::uint16_t result = Execute();
    PopModal();
    DrawScreen();
    return result;
}

Event Application::FromInput(const pc::InputEvent& input) {
    Event e;
    switch (input.kind) {
    case pc::InputKind::Key:
        e.what = EventKind::KeyDown;
        break;
    case pc::InputKind::MouseDown:
        e.what = EventKind::MouseDown;
        break;
    case pc::InputKind::MouseUp:
        e.what = EventKind::MouseUp;
        break;
    case pc::InputKind::MouseMove:
        e.what = EventKind::MouseMove;
        break;
    case pc::InputKind::MouseAuto:
        e.what = EventKind::MouseAuto;
        break;
    default:
        return e;
    }
    e.keyCode = input.keyCode;
    e.character = input.character;
    e.shiftState = input.shiftState;
    e.where = Point{input.x, input.y};
    e.buttons = input.buttons;
    e.doubleClick = input.doubleClick;
    return e;
}

void Application::GetEvent(Event& event) {
    graveyard_.clear();
    if (ScreenTooSmall()) {
        WaitForLargerScreen();
        event.Clear();
        return;
    }
    if (!queue_.empty()) {
        event = queue_.front();
        queue_.pop_front();
    } else {
        DrawScreen();
        const std::optional<pc::InputEvent> input = screen_.Poll(kIdleMillis);
        if (!input) {
            event.Clear();
            Idle();
            return;
        }
        if (input->kind == pc::InputKind::Resize) {
            ScreenResized();
            event.Clear();
            return;
        }
        if (input->kind == pc::InputKind::FocusChanged) {
            // The release of a button held meanwhile may have gone to another window.
            NoteGestureBreak();
            event.Clear();
            return;
        }
        event = FromInput(*input);
    }
    // The status line turns its keys into commands in every modal run.
    if (statusLine_ != nullptr &&
        (event.what == EventKind::KeyDown ||
         (event.what == EventKind::MouseDown && statusLine_->ContainsMouse(event)))) {
        statusLine_->HandleEvent(event);
    }
    if (event.what == EventKind::Command && !CommandEnabled(event.command)) {
        event.Clear();
    }
}

void Application::PutEvent(const Event& event) {
    queue_.push_back(event);
}

void Application::Idle() {
    if (statusLine_ != nullptr) {
        statusLine_->Update();
    }
    if (commandSetChanged_) {
        commandSetChanged_ = false;
        Event changed = Event::Broadcast(cmCommandSetChanged);
        Group::HandleEvent(changed);
        RequestRedraw();
    }
}

void Application::HandleEvent(Event& event) {
    Group::HandleEvent(event);
    if (event.IsCommand(cmQuit)) {
        EndModal(cmQuit);
        event.Clear();
    }
}

std::span<const std::uint8_t> Application::GetPalette() const {
    return palettes_.Of(PaletteKindOfMode(screenMode_));
}

void Application::SetCommand(std::uint16_t command, bool enabled) {
    if (disabled_[command] == enabled) {
        disabled_[command] = !enabled;
        commandSetChanged_ = true;
        RequestRedraw();
    }
}

std::uint16_t Application::CurrentHelpContext() const {
    const View* top = TopModal();
    std::uint16_t context = top != nullptr ? top->GetHelpCtx() : GetHelpCtx();
    if (context == hcNoContext) {
        context = HelpCtx();
    }
    return context;
}

void Application::SetScreenMode(std::uint16_t mode) {
    screenMode_ = NormaliseScreenMode(mode);
    const bool smallFont = (screenMode_ & smFont8x8) != 0;
    // Without the small font the terminal is asked for the text mode's 25 rows, unless it has
    // 24: the layouts fit those too, and the user's window keeps its size.
    const int height = screen_.Buffer().Height();
    const int rows = smallFont                  ? screen_.RequestRows(50)
                     : height == kMinimumSize.y ? height
                                                : screen_.RequestRows(25);
    if (smallFont && rows != 43 && rows != 50) {
        // The terminal cannot give the small font's lines: that mode is not in force.
        screenMode_ = static_cast<std::uint16_t>(screenMode_ & ~smFont8x8);
    }
    switch (PaletteKindOfMode(screenMode_)) {
    case PaletteKind::Colour:
        screen_.SetLook(pc::ScreenLook::Colour);
        break;
    case PaletteKind::BlackWhite:
        screen_.SetLook(pc::ScreenLook::Greys);
        break;
    case PaletteKind::Monochrome:
        screen_.SetLook(pc::ScreenLook::Monochrome);
        break;
    }
    ScreenResized();
}

bool Application::ShowsMonochrome() const {
    return !screen_.HasColour() || PaletteKindOfMode(screenMode_) == PaletteKind::Monochrome;
}

void Application::Redraw() {
    screen_.Invalidate();
    RequestRedraw();
}

bool Application::IsModal(const View& view) const {
    return std::find(modal_.begin(), modal_.end(), &view) != modal_.end();
}

void Application::WaitForLargerScreen() {
    NoteGestureBreak();
    DrawScreenTooSmall();
    while (ScreenTooSmall() && !terminating_) {
        const std::optional<pc::InputEvent> input = screen_.Poll(kIdleMillis);
        if (!input) {
            Idle();
        } else if (input->kind == pc::InputKind::Resize) {
            DrawScreenTooSmall();
        }
    }
    if (!ScreenTooSmall()) {
        ScreenResized();
    }
}

void Application::DrawScreenTooSmall() {
    pc::DrawScreenTooSmall(screen_.Buffer());
    screen_.SetCursor(0, 0, false);
    screen_.Flush();
    // The views are drawn again in full once there is room.
    RequestRedraw();
}

void Application::ScreenResized() {
    NoteGestureBreak();
    if (ScreenTooSmall()) {
        // Laid out once the terminal is large enough again (WaitForLargerScreen).
        RequestRedraw();
        return;
    }
    const pc::CellBuffer& buffer = screen_.Buffer();
    ChangeBounds(Rect{0, 0, buffer.Width(), buffer.Height()});
    Layout();
    Redraw();
}

void Application::SetBottomBand(View* view, int rows) {
    band_ = view;
    bandRows_ = view != nullptr ? rows : 0;
    if (!ScreenTooSmall()) {
        Layout();
        Redraw();
    }
}

void Application::Layout() {
    const Rect all = Extent();
    if (menuBar_ != nullptr) {
        menuBar_->ChangeBounds(Rect{0, 0, all.b.x, 1});
    }
    if (statusLine_ != nullptr) {
        statusLine_->ChangeBounds(Rect{0, all.b.y - 1, all.b.x, all.b.y});
    }
    const int top = menuBar_ != nullptr ? 1 : 0;
    const int bottom = statusLine_ != nullptr ? all.b.y - 1 : all.b.y;
    const int bandTop = std::max(top, bottom - bandRows_);
    if (band_ != nullptr) {
        band_->ChangeBounds(Rect{0, bandTop, all.b.x, bottom});
    }
    if (desktop_ != nullptr) {
        desktop_->ChangeBounds(Rect{0, top, all.b.x, bandTop});
    }
}

Rect Application::WindowRoom() const {
    const Rect all = Extent();
    return Rect{0, menuBar_ != nullptr ? 1 : 0, all.b.x,
                statusLine_ != nullptr ? all.b.y - 1 : all.b.y};
}

void Application::PlaceInserted(View& view) {
    if (dynamic_cast<Window*>(&view) != nullptr) {
        view.PullInto(WindowRoom());
    }
}

void Application::ChildrenResized(Point oldSize) {
    // Views of the application's own (a clock on the menu line) that stood in the right half
    // keep their distance from the right edge; those in the bottom half from the bottom.
    // Windows run in the application stay where they are unless they would reach below.
    const Point now = Size();
    for (View* child : Children()) {
        if (child == desktop_ || child == menuBar_ || child == statusLine_ || child == band_) {
            continue;
        }
        if (dynamic_cast<Window*>(child) != nullptr) {
            child->PullInto(WindowRoom());
            continue;
        }
        Rect b = child->Bounds();
        const int dx = b.a.x >= oldSize.x / 2 ? now.x - oldSize.x : 0;
        const int dy = b.a.y >= oldSize.y / 2 && b.a.y > 0 ? now.y - oldSize.y : 0;
        if (dx != 0 || dy != 0) {
            child->ChangeBounds(b.Moved(dx, dy));
        }
    }
}

void Application::DrawWhileBusy() {
    if (clock_.MonotonicMicros() - lastDrawMicros_ >= kBusyFrameMicros) {
        DrawScreen();
    }
}

void Application::DrawScreen() {
    lastDrawMicros_ = clock_.MonotonicMicros();
    if (ScreenTooSmall()) {
        DrawScreenTooSmall();
        return;
    }
    if (statusLine_ != nullptr) {
        statusLine_->Update();
    }
    if (!redrawWanted_) {
        return;
    }
    redrawWanted_ = false;
    pc::CellBuffer& buffer = screen_.Buffer();
    target_ = &buffer;
    origin_ = Point{0, 0};
    clip_ = Extent().Intersect(Rect{0, 0, buffer.Width(), buffer.Height()});
    buffer.Fill(pc::Cell{U' ', 0x07});
    Draw();
    // The cursor of the focused view at the end of the chain from the innermost modal run.
    const View* v = TopModal() != nullptr ? TopModal() : this;
    while (const auto* g = dynamic_cast<const Group*>(v)) {
        if (g->Current() == nullptr) {
            break;
        }
        v = g->Current();
    }
    const Point cursor = v->MakeGlobal(v->Cursor());
    const bool visible =
        v->GetState(State::CursorVisible) && v->Visible() && buffer.Contains(cursor.x, cursor.y);
    screen_.SetCursor(cursor.x, cursor.y, visible);
    screen_.SetCursorBlock(v->GetState(State::CursorBlock));
    screen_.Flush();
}

} // namespace tv
