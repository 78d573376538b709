#pragma once
// What the help viewer does, apart from drawing: the topic shown, its layout at the viewer's
// size, the selected cross-reference, the first line shown, and moving between topics with
// the program-wide history.
#include "tv/help/HelpFile.h"
#include "tv/help/HelpHistory.h"
#include "tv/help/HelpLayout.h"

#include <cstdint>

namespace tv {

class HelpNavigator {
public:
    // file and history outlive the navigator.
    HelpNavigator(const HelpFile& file, HelpHistory& history, int width, int height);

    // Shows topic from its top with its first cross-reference selected.
    void Show(std::uint16_t topic);
    // Lays the topic out again for a new size, keeping the selection.
    void Resize(int width, int height);

    std::uint16_t Topic() const { return topic_; }
    const HelpLayout& Layout() const { return layout_; }
    int Selected() const { return selected_; } // index into Layout().refs, or -1
    int Top() const { return top_; }           // first line shown

    // Tab and Shift+Tab: the next or previous cross-reference, wrapping around; nothing in a
    // topic without any. The selection is scrolled into view.
    void SelectNext();
    void SelectPrevious();
    // A click: selects the reference under (column, line) of the viewer; false if none.
    bool SelectAt(int column, int row);
    // Enter or a double click: shows the selected reference's topic and adds it to the
    // history; false when nothing is selected.
    bool Follow();
    // Going back in the history; false when it holds one topic or none.
    bool Back();
    // The topic whose number is delta away from the one shown (not added to the history);
    // nothing happens past 0 or 65535.
    void Step(int delta);

    // Scrolls by lines (negative up), kept inside the topic.
    void Scroll(int lines);
    void ScrollTo(int top);
    int MaxTop() const;

private:
    void RevealSelected();

    const HelpFile& file_;
    HelpHistory& history_;
    int width_;
    int height_;
    std::uint16_t topic_ = 0;
    HelpTopic text_;
    HelpLayout layout_;
    int selected_ = -1;
    int top_ = 0;
};

} // namespace tv
