#pragma once
// The help viewer and the help window it sits in.
//
// Viewer keys: Up, Down, Page Up, Page Down, Home, End, Ctrl+Page Up/Down scroll; Tab and
// Shift+Tab select the next or previous cross-reference (wrapping around); Enter follows the
// selected one; Alt+F1 (or the program's back command, see SetBackCommand) goes back in the
// history; gray minus and gray plus call StepTopic(-1) and StepTopic(+1). A click selects the
// cross-reference under the mouse and a double click follows it.
//
// Colours of the viewer: 1 text, 2 cross-reference, 3 selected cross-reference, taken from the
// window's colours 6, 7 and 8; the help window's eight colours are entries 128-135 of the
// application palette (passive frame, active frame, frame marks, scroll bar page, scroll bar
// arrows, text, cross-reference, selected cross-reference).
#include "tv/ScrollBar.h"
#include "tv/View.h"
#include "tv/Window.h"
#include "tv/help/HelpFile.h"
#include "tv/help/HelpHistory.h"
#include "tv/help/HelpNavigator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tv {

class HelpViewer : public View {
public:
    // file and history outlive the viewer; scrollBar (may be null) follows the scrolling.
    HelpViewer(const Rect& bounds, const HelpFile& file, HelpHistory& history,
               ScrollBar* scrollBar);

    // Shows topic from its top with its first cross-reference selected (not added to the
    // history: the program adds the topic it opens the window on).
    void ShowTopic(std::uint16_t topic);
    std::uint16_t Topic() const { return navigator_.Topic(); }
    const HelpNavigator& Navigator() const { return navigator_; }

    // A command that means "go back" when it reaches the viewer (0: none), for programs that
    // turn Alt+F1 into a command of their own on the status line.
    void SetBackCommand(std::uint16_t command) { backCommand_ = command; }

    void Draw() override;
    void HandleEvent(Event& event) override;
    void ChangeBounds(const Rect& bounds) override;
    std::span<const std::uint8_t> GetPalette() const override;

protected:
    // Gray minus (delta -1) and gray plus (+1). Shows the topic whose number is delta away,
    // without adding it to the history; a derived viewer may do something else.
    virtual void StepTopic(int delta);

private:
    void Changed();

    HelpNavigator navigator_;
    ScrollBar* scrollBar_;
    std::uint16_t backCommand_ = 0;
};

class HelpWindow : public Window {
public:
    // Makes the viewer (a derived one, for instance) for the given bounds and scroll bar.
    using ViewerFactory = std::function<std::unique_ptr<HelpViewer>(
        const Rect& bounds, const HelpFile& file, HelpHistory& history, ScrollBar* scrollBar)>;

    // A window over bounds with the viewer inside its frame and a scroll bar on its right
    // edge, showing topic. Esc closes it (a modal run then ends with cmCancel).
    HelpWindow(const Rect& bounds, std::string title, const HelpFile& file, HelpHistory& history,
               std::uint16_t topic, const ViewerFactory& makeViewer = {});

    HelpViewer& Viewer() const { return *viewer_; }

    void HandleEvent(Event& event) override;
    std::span<const std::uint8_t> GetPalette() const override;

protected:
    // Zooming or resizing the window lays the topic out again at the new width.
    void ChildrenResized(Point oldSize) override;

private:
    static Rect ViewerBounds(const Rect& extent) { return extent.Grown(-1, -1); }
    static Rect ScrollBarBounds(const Rect& extent) {
        return {extent.b.x - 1, extent.a.y + 1, extent.b.x, extent.b.y - 1};
    }

    HelpViewer* viewer_;
    ScrollBar* scrollBar_;
};

} // namespace tv
