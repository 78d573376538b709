#pragma once
// A one-line text entry of at most maxLength characters that scrolls sideways when the text is
// wider than the view. Keys: Left, Right, Home, End, Ctrl+Left/Right (by words), Backspace, Del,
// Ins (insert or overwrite, the latter with a block cursor), Ctrl+Y (clear); characters are typed
// at the cursor. When it gets the focus its whole text is selected, so typing replaces it. Arrows
// at the ends show more text to that side. Colours: 1 normal, 2 focused, 3 selected text, 4 arrows.
#include "tv/View.h"

#include <algorithm>
#include <string>

namespace tv {

class InputLine : public View {
public:
    InputLine(const Rect& bounds, int maxLength);
    void Draw() override;
    void HandleEvent(Event& event) override;
    void SelectionChanged(bool selected) override;
    std::span<const std::uint8_t> GetPalette() const override;

    std::string Text() const;
    // Cut to the maximum length; the cursor goes to the end and the text is selected.
    void SetText(std::string_view text);

private:
    void Insert(char32_t c);
    void KeepCursorVisible();
    int Inner() const { return std::max(0, Size().x - 2); }

    std::u32string text_;
    int maxLength_;
    int pos_ = 0;
    int first_ = 0;
    bool selected_ = false;
    bool overwrite_ = false;
};

} // namespace tv
