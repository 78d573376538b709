#include "tv/Group.h"

#include "tv/Application.h"
#include "tv/ModalLoop.h"

#include <algorithm>

namespace tv {

namespace {

// Attribute of the cells a shadow falls on: dark gray on black, the glyph kept.
constexpr std::uint8_t kShadowAttr = 0x08;

bool Takes(const View& v) {
    return v.Visible() && !v.Disabled();
}

} // namespace

Group::Group(const Rect& bounds) : View(bounds) {}

Group::~Group() {
    // Views the group does not own may outlive it: let them go free.
    for (View* child : children_) {
        child->owner_ = nullptr;
    }
}

void Group::InsertOwned(std::unique_ptr<View> view) {
    View& ref = *view;
    owned_.push_back(std::move(view));
    Attach(ref);
}

void Group::InsertView(View& view) {
    Attach(view);
}

void Group::Attach(View& view) {
    if (view.owner_ != nullptr) {
        view.owner_->Remove(view);
    }
    view.owner_ = this;
    Rect b = view.Bounds();
    if (view.HasOption(Option::CentreX)) {
        const int x = (Size().x - b.Width()) / 2;
        b = b.Moved(x - b.a.x, 0);
    }
    if (view.HasOption(Option::CentreY)) {
        const int y = (Size().y - b.Height()) / 2;
        b = b.Moved(0, y - b.a.y);
    }
    view.bounds_ = b;
    PlaceInserted(view);
    children_.push_back(&view);
    drawOrder_.push_back(&view);
    if (current_ == nullptr && view.HasOption(Option::Selectable) && Takes(view)) {
        SetCurrent(&view);
    }
    DrawView();
}

std::unique_ptr<View> Group::Remove(View& view) {
    if (view.owner_ != this) {
        return nullptr;
    }
    std::erase(children_, &view);
    std::erase(drawOrder_, &view);
    if (current_ == &view) {
        current_ = nullptr;
        view.SelectionChanged(false);
    }
    view.owner_ = nullptr;
    DrawView();
    std::unique_ptr<View> taken;
    for (auto it = owned_.begin(); it != owned_.end(); ++it) {
        if (it->get() == &view) {
            taken = std::move(*it);
            owned_.erase(it);
            break;
        }
    }
    return taken;
}

void Group::Destroy(View& view) {
    Application* app = App();
    std::unique_ptr<View> taken = Remove(view);
    if (current_ == nullptr) {
        SelectFirst();
    }
    if (taken != nullptr && app != nullptr) {
        app->Bury(std::move(taken));
    }
}

void Group::SetCurrent(View* view) {
    if (view == current_) {
        return;
    }
    View* old = current_;
    current_ = view;
    if (Application* app = App()) {
        app->NoteGestureBreak(); // a gesture under way was meant for the view that had the focus
    }
    if (old != nullptr) {
        old->SelectionChanged(false);
    }
    if (view != nullptr) {
        if (view->HasOption(Option::TopSelect)) {
            BringToFront(*view);
        }
        view->SelectionChanged(true);
    }
    DrawView();
}

bool Group::FocusNext(bool forward) {
    if (children_.empty()) {
        return false;
    }
    const int n = static_cast<int>(children_.size());
    int start = 0;
    if (current_ != nullptr) {
        start = static_cast<int>(std::find(children_.begin(), children_.end(), current_) -
                                 children_.begin());
    } else {
        start = forward ? n - 1 : 0;
    }
    for (int step = 1; step <= n; ++step) {
        const int i = ((start + (forward ? step : -step)) % n + n) % n;
        View* v = children_[static_cast<std::size_t>(i)];
        if (v->HasOption(Option::Selectable) && Takes(*v)) {
            if (v == current_) {
                return false;
            }
            SetCurrent(v);
            return true;
        }
    }
    return false;
}

void Group::SelectFirst() {
    for (View* v : children_) {
        if (v->HasOption(Option::Selectable) && Takes(*v)) {
            SetCurrent(v);
            return;
        }
    }
}

void Group::BringToFront(View& view) {
    auto it = std::find(drawOrder_.begin(), drawOrder_.end(), &view);
    if (it != drawOrder_.end() && it + 1 != drawOrder_.end()) {
        drawOrder_.erase(it);
        drawOrder_.push_back(&view);
        DrawView();
    }
}

std::uint16_t Group::ExecView(View& view) {
    Application* app = App();
    if (app == nullptr) {
        return cmCancel;
    }
    const bool insertedHere = view.owner_ == nullptr;
    if (insertedHere) {
        InsertView(view);
    }
    View* saved = current_;
    if (view.HasOption(Option::Selectable)) {
        SetCurrent(&view);
    }
    app->PushModal(view);
    const std::uint16_t result = view.Execute();
    app->PopModal();
    if (insertedHere) {
        Remove(view);
    }
    if (saved != nullptr && saved != &view &&
        std::find(children_.begin(), children_.end(), saved) != children_.end()) {
        SetCurrent(saved);
    }
    DrawView();
    return result;
}

std::uint16_t Group::Execute() {
    const std::uint16_t outer = endState_;
    endState_ = 0;
    const std::optional<std::uint16_t> result =
        RunModalLoop<std::uint16_t>(*this, [this](Event& event) -> std::optional<std::uint16_t> {
            HandleEvent(event);
            if (endState_ != 0) {
                if (Valid(endState_)) {
                    return endState_;
                }
                endState_ = 0;
            }
            return std::nullopt;
        });
    endState_ = outer;
    return result.value_or(cmCancel);
}

void Group::EndModal(std::uint16_t command) {
    const Application* app = App();
    if (app != nullptr && app->TopModal() == this) {
        endState_ = command;
    } else {
        View::EndModal(command);
    }
}

void Group::HandleEvent(Event& event) {
    if (event.what == EventKind::Nothing) {
        return;
    }
    if (event.IsMouse()) {
        View* child = ChildAt(MakeLocal(event.where));
        if (child == nullptr || child->Disabled()) {
            return;
        }
        if (event.what == EventKind::MouseDown && child->HasOption(Option::Selectable)) {
            SetCurrent(child);
        }
        child->HandleEvent(event);
        return;
    }
    const std::vector<View*> snapshot = children_;
    auto stillHere = [this](View* v) {
        return std::find(children_.begin(), children_.end(), v) != children_.end();
    };
    if (event.what == EventKind::Broadcast) {
        for (View* v : snapshot) {
            if (stillHere(v)) {
                v->HandleEvent(event);
                if (event.what == EventKind::Nothing) {
                    return;
                }
            }
        }
        return;
    }
    // Keys and commands: pre-process, focused, post-process.
    phase_ = Phase::PreProcess;
    for (View* v : snapshot) {
        if (v != current_ && v->HasOption(Option::PreProcess) && stillHere(v) && Takes(*v)) {
            v->HandleEvent(event);
            if (event.what == EventKind::Nothing) {
                phase_ = Phase::Focused;
                return;
            }
        }
    }
    phase_ = Phase::Focused;
    if (current_ != nullptr && Takes(*current_)) {
        current_->HandleEvent(event);
        if (event.what == EventKind::Nothing) {
            return;
        }
    }
    phase_ = Phase::PostProcess;
    for (View* v : snapshot) {
        if (v != current_ && v->HasOption(Option::PostProcess) && stillHere(v) && Takes(*v)) {
            v->HandleEvent(event);
            if (event.what == EventKind::Nothing) {
                break;
            }
        }
    }
    phase_ = Phase::Focused;
}

bool Group::TakesHotKey(std::uint16_t keyCode) const {
    return std::any_of(children_.begin(), children_.end(),
                       [keyCode](const View* v) { return Takes(*v) && v->TakesHotKey(keyCode); });
}

void Group::Draw() {
    DrawChildren();
}

void Group::DrawChildren() {
    const Application* app = App();
    const bool shadows = app == nullptr || app->ShowsShadows();
    for (View* child : drawOrder_) {
        if (child->Visible()) {
            DrawChild(*child);
            if (shadows && child->GetState(State::Shadow)) {
                DrawShadow(*child);
            }
        }
    }
}

void Group::DrawChild(View& child) {
    child.target_ = target_;
    child.origin_ = origin_ + child.bounds_.a;
    child.clip_ = clip_.Intersect(Rect{child.origin_, child.origin_ + child.Size()});
    if (!child.clip_.Empty()) {
        child.Draw();
    }
}

void Group::DrawShadow(View& child) {
    const Rect& b = child.Bounds();
    auto darken = [this](int x, int y) {
        pc::Cell cell = CellAt(x, y);
        cell.attr = kShadowAttr;
        PutCell(x, y, cell);
    };
    for (int y = b.a.y + 1; y <= b.b.y; ++y) {
        darken(b.b.x, y);
        darken(b.b.x + 1, y);
    }
    for (int x = b.a.x + 2; x < b.b.x; ++x) {
        darken(x, b.b.y);
    }
}

std::uint16_t Group::GetHelpCtx() const {
    if (current_ != nullptr) {
        const std::uint16_t context = current_->GetHelpCtx();
        if (context != hcNoContext) {
            return context;
        }
    }
    return HelpCtx();
}

void Group::ChangeBounds(const Rect& bounds) {
    const Point old = Size();
    View::ChangeBounds(bounds);
    if (old != Size()) {
        ChildrenResized(old);
    }
}

void Group::ChildrenResized(Point) {}

void Group::PlaceInserted(View&) {}

View* Group::ChildAt(Point local) const {
    for (auto it = drawOrder_.rbegin(); it != drawOrder_.rend(); ++it) {
        if ((*it)->Visible() && (*it)->Bounds().Contains(local)) {
            return *it;
        }
    }
    return nullptr;
}

} // namespace tv
