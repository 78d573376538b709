#include "tv/History.h"

#include "tv/Application.h"
#include "tv/InputLine.h"
#include "tv/Keys.h"
#include "tv/ListViewer.h"
#include "tv/ScrollBar.h"
#include "tv/Window.h"

#include <algorithm>
#include <array>

namespace tv {

namespace {

constexpr std::array<std::uint8_t, 2> kHistoryPalette = {22, 23};

// The drop-down window maps its frame and scroll bar onto the history colours of the dialog
// and passes every other dialog colour through, so its list looks like the dialog's lists.
constexpr std::array<std::uint8_t, 32> kDropDownPalette = [] {
    std::array<std::uint8_t, 32> map{};
    for (std::size_t i = 0; i < map.size(); ++i) {
        map[i] = static_cast<std::uint8_t>(i + 1);
    }
    map[0] = 23; // passive frame
    map[1] = 23; // active frame
    map[2] = 22; // frame marks
    map[3] = 24; // scroll bar page
    map[4] = 25; // scroll bar arrows
    map[5] = 26; // paper
    return map;
}();

class HistoryList : public ListViewer {
public:
    HistoryList(const Rect& bounds, ScrollBar* bar, std::vector<std::string> entries)
        : ListViewer(bounds, 1, nullptr, bar), entries_(std::move(entries)) {
        SetRange(static_cast<int>(entries_.size()));
    }
    std::string GetText(int item, int) override { return entries_[static_cast<std::size_t>(item)]; }
    void SelectItem(int) override { EndModal(cmOK); }
    void HandleEvent(Event& event) override {
        ListViewer::HandleEvent(event);
        if (event.IsKey(kbEnter) && Range() > 0) {
            EndModal(cmOK);
            event.Clear();
        }
    }

private:
    std::vector<std::string> entries_;
};

class DropDown : public Window {
public:
    DropDown(const Rect& bounds, std::vector<std::string> entries) : Window(bounds, "") {
        SetFlags(WindowFlag::Close);
        state_ &= static_cast<std::uint16_t>(~State::Shadow);
        const Rect inner = Extent().Grown(-1, -1);
        auto* bar = Insert(
            std::make_unique<ScrollBar>(Rect{inner.b.x, inner.a.y, inner.b.x + 1, inner.b.y}));
        list_ = Insert(std::make_unique<HistoryList>(inner, bar, std::move(entries)));
        SetCurrent(list_);
    }
    std::span<const std::uint8_t> GetPalette() const override { return kDropDownPalette; }
    void HandleEvent(Event& event) override {
        Window::HandleEvent(event);
        if (event.IsKey(kbEsc)) {
            EndModal(cmCancel);
            event.Clear();
        } else if (event.what == EventKind::MouseDown && !ContainsMouse(event)) {
            EndModal(cmCancel);
            event.Clear();
        }
    }
    int Chosen() const { return list_->Focused(); }

private:
    HistoryList* list_;
};

} // namespace

void HistoryStore::Add(std::uint8_t id, const std::string& text) {
    if (text.empty()) {
        return;
    }
    std::vector<std::string>& list = lists_[id];
    std::erase(list, text);
    list.push_back(text);
    if (list.size() > limit_) {
        list.erase(list.begin());
    }
}

const std::vector<std::string>& HistoryStore::Entries(std::uint8_t id) const {
    static const std::vector<std::string> none;
    const auto it = lists_.find(id);
    return it == lists_.end() ? none : it->second;
}

History::History(const Rect& bounds, InputLine* link, std::uint8_t historyId)
    : View(bounds), link_(link), id_(historyId) {
    options_ |= Option::PostProcess;
}

std::span<const std::uint8_t> History::GetPalette() const {
    return kHistoryPalette;
}

void History::Draw() {
    WriteChar(0, 0, U'\u2590', GetColor(2));
    WriteChar(1, 0, U'\u2193', GetColor(1), std::max(1, Size().x - 2));
    WriteChar(Size().x - 1, 0, U'\u258C', GetColor(2));
}

void History::Record() {
    if (Application* app = App(); app != nullptr && link_ != nullptr) {
        app->Histories().Add(id_, link_->Text());
    }
}

void History::Open() {
    Application* app = App();
    Group* owner = Owner();
    if (app == nullptr || owner == nullptr || link_ == nullptr) {
        return;
    }
    link_->Select();
    Record(); // what stands in the line now is offered too
    const std::vector<std::string>& stored = app->Histories().Entries(id_);
    std::vector<std::string> newestFirst(stored.rbegin(), stored.rend());
    if (newestFirst.empty()) {
        return;
    }
    const Rect line = link_->Bounds();
    const Rect limits = owner->Extent().Grown(-1, -1);
    Rect r{line.a.x - 1, line.a.y - 1, Bounds().b.x + 1,
           line.a.y + static_cast<int>(newestFirst.size()) + 1};
    r.b.y = std::min(r.b.y, std::max(limits.b.y, r.a.y + 3));
    r.a.x = std::max(r.a.x, 0);
    DropDown drop(r, newestFirst);
    if (owner->ExecView(drop) == cmOK) {
        link_->SetText(newestFirst[static_cast<std::size_t>(drop.Chosen())]);
    }
    link_->Select();
    DrawView();
}

void History::HandleEvent(Event& event) {
    if (event.what == EventKind::MouseDown) {
        Open();
        event.Clear();
        return;
    }
    if (event.what == EventKind::KeyDown && event.keyCode == kbDown && link_ != nullptr &&
        link_->Focused()) {
        Open();
        event.Clear();
        return;
    }
    if (event.what == EventKind::Broadcast && event.command == cmRecordHistory) {
        Record();
    }
}

} // namespace tv
