/*
 * Keeps the viewer's state consistent as the user moves through help. Show loads a topic and
 * rebuilds layout, selection and scroll position; Follow and Back settle the history first and
 * then call Show, while Step bypasses the history. Scrolling passes through ScrollTo, which clamps
 * to the current layout, so the layout has to be renewed before it is called.
 */
#include "tv/help/HelpNavigator.h"

#include <algorithm>

namespace tv {

HelpNavigator::HelpNavigator(const HelpFile& file, HelpHistory& history, int width, int height)
    : file_(file), history_(history), width_(std::max(1, width)), height_(std::max(1, height)) {}

void HelpNavigator::Show(std::uint16_t topic) {
    topic_ = topic;
    text_ = file_.Topic(topic);
    layout_ = LayoutHelpTopic(text_, width_);
    selected_ = layout_.refs.empty() ? -1 : 0;
    top_ = 0;
}

void HelpNavigator::Resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    layout_ = LayoutHelpTopic(text_, width_);
    if (selected_ >= static_cast<int>(layout_.refs.size())) {
        selected_ = layout_.refs.empty() ? -1 : 0;
    }
    // The old top may lie past the end of the new layout, so it is clamped before the selection is
    // brought into view.
    ScrollTo(top_);
    RevealSelected();
}

void HelpNavigator::SelectNext() {
    if (layout_.refs.empty()) {
        return;
    }
    selected_ = (selected_ + 1) % static_cast<int>(layout_.refs.size());
    RevealSelected();
}

void HelpNavigator::SelectPrevious() {
    if (layout_.refs.empty()) {
        return;
    }
    const int count = static_cast<int>(layout_.refs.size());
    // Adding count keeps the remainder from going negative: with 3 references, going back from 0
    // gives 2.
    selected_ = (selected_ + count - 1) % count;
    RevealSelected();
}

bool HelpNavigator::SelectAt(int column, int row) {
    const int ref = HelpRefAt(layout_, column, top_ + row);
    if (ref < 0) {
        return false;
    }
    selected_ = ref;
    return true;
}

bool HelpNavigator::Follow() {
    if (selected_ < 0) {
        return false;
    }
    const std::uint16_t target = layout_.refs[static_cast<std::size_t>(selected_)].target;
    history_.Add(target);
    Show(target);
    return true;
}

bool HelpNavigator::Back() {
    const auto previous = history_.Back();
    if (!previous) {
        return false;
    }
    Show(*previous);
    return true;
}

void HelpNavigator::Step(int delta) {
    const int next = topic_ + delta;
    // Checked as int before narrowing, so -1 from topic 0 does nothing instead of wrapping to
    // 65535.
    if (next >= 0 && next <= 0xFFFF) {
        Show(static_cast<std::uint16_t>(next));
    }
}

int HelpNavigator::MaxTop() const {
    return std::max(0, static_cast<int>(layout_.lines.size()) - height_);
}

void HelpNavigator::Scroll(int lines) {
    ScrollTo(top_ + lines);
}

void HelpNavigator::ScrollTo(int top) {
    top_ = std::clamp(top, 0, MaxTop());
}

void HelpNavigator::RevealSelected() {
    if (selected_ < 0) {
        return;
    }
    const int line = layout_.refs[static_cast<std::size_t>(selected_)].spans.front().line;
    if (line < top_) {
        ScrollTo(line);
    } else if (line >= top_ + height_) {
        ScrollTo(line - height_ + 1);
    }
}

} // namespace tv
