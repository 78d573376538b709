#pragma once
// Dialogs: gray windows that end their modal run with OK, Cancel, Yes, No or file accept.
// Esc gives Cancel, the close mark too; Enter presses the focused button, or the default
// button when the focused control does not take Enter.
//
// Dialog colours (index: meaning), mapped to entries 32-63 (gray), 64-95 (blue) or 96-127
// (cyan) of the application palette:
//   1 passive frame, 2 active frame and paper, 3 frame marks, 4 scroll bar page,
//   5 scroll bar arrows, 6 static text, 7 label, 8 label of the focused control,
//   9 label hot letter, 10 button, 11 default button, 12 focused button, 13 disabled button,
//   14 button hot letter, 15 button shadow, 16 cluster item, 17 focused cluster item,
//   18 cluster hot letter, 19 input line, 20 focused input line, 21 input line arrows,
//   22 history button arrow, 23 history button sides, 24 history list scroll bar page,
//   25 history list scroll bar arrows, 26 list, 27 focused list item, 28 selected list item,
//   29 list divider, 30 information pane, 31 disabled cluster item, 32 spare.
#include "tv/Window.h"

namespace tv {

enum class DialogColours { Gray, Blue, Cyan };

class Dialog : public Window {
public:
    Dialog(const Rect& bounds, std::string title);

    void SetDialogColours(DialogColours colours) { dialogColours_ = colours; }
    void HandleEvent(Event& event) override;
    std::span<const std::uint8_t> GetPalette() const override;

protected:
    std::uint8_t PaperColour() const override { return 2; }

private:
    DialogColours dialogColours_ = DialogColours::Gray;
};

} // namespace tv
