#pragma once
// A view that owns other views. Insertion order is the Tab order; the drawing order is the same
// except that a selected view with Option::TopSelect comes to the front. Keys and commands go
// to views with Option::PreProcess, then to the current view, then to views with
// Option::PostProcess; mouse events to the topmost view under the mouse; broadcasts to all.
#include "tv/View.h"

#include <memory>
#include <vector>

namespace tv {

class Group : public View {
public:
    explicit Group(const Rect& bounds);
    ~Group() override;

    // Inserts a view the group then owns; returns it for the caller to keep as a pointer.
    template <class T> T* Insert(std::unique_ptr<T> view) {
        T* raw = view.get();
        InsertOwned(std::move(view));
        return raw;
    }
    // Inserts a view the caller keeps owning (it must outlive its membership or be removed).
    void InsertView(View& view);
    // Takes a view out; returns it if the group owned it.
    std::unique_ptr<View> Remove(View& view);
    // Takes a view out now and deletes it once the current event has been handled.
    void Destroy(View& view);

    const std::vector<View*>& Children() const { return children_; }
    View* Current() const { return current_; }
    void SetCurrent(View* view);
    // Moves the focus to the next (previous) selectable view in Tab order, wrapping around.
    bool FocusNext(bool forward);
    // Selects the first selectable view in Tab order.
    void SelectFirst();
    void BringToFront(View& view);

    // Runs a view modally inside this group: inserts it when it has no owner (centring it
    // when it asks for that), selects it, runs it until it ends, takes it out again if it was
    // inserted here, and returns the command that ended it.
    std::uint16_t ExecView(View& view);
    std::uint16_t Execute() override;
    void EndModal(std::uint16_t command) override;

    void HandleEvent(Event& event) override;
    // Any visible, enabled child takes it.
    bool TakesHotKey(std::uint16_t keyCode) const override;
    void Draw() override;
    std::uint16_t GetHelpCtx() const override;
    void ChangeBounds(const Rect& bounds) override;

    enum class Phase { Focused, PreProcess, PostProcess };
    // Which pass of a key or command event is being delivered to the children.
    Phase CurrentPhase() const { return phase_; }

protected:
    void InsertOwned(std::unique_ptr<View> view);
    // Draws the children in drawing order, then the shadows of those that have one (where the
    // application shows shadows).
    void DrawChildren();
    // Called when the group's size changes, with the old size, to lay children out again.
    virtual void ChildrenResized(Point oldSize);
    // Called for each view inserted, once its bounds are the owner's (centred where it asks):
    // a group may move it to where it belongs.
    virtual void PlaceInserted(View& view);
    View* ChildAt(Point local) const;

private:
    void Attach(View& view);
    void DrawChild(View& child);
    void DrawShadow(View& child);

    std::vector<View*> children_;  // Tab order
    std::vector<View*> drawOrder_; // bottom to top
    std::vector<std::unique_ptr<View>> owned_;
    View* current_ = nullptr;
    std::uint16_t endState_ = 0;
    Phase phase_ = Phase::Focused;
};

} // namespace tv
