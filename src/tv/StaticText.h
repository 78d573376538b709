#pragma once
// A text in a dialog: broken into lines at character 13 and at word boundaries where a line is
// wider than the view; a line that starts with character 3 is centred. The text can be
// replaced at run time.
#include "tv/View.h"

#include <string>
#include <vector>

namespace tv {

class StaticText : public View {
public:
    StaticText(const Rect& bounds, std::string text);
    void Draw() override;
    std::span<const std::uint8_t> GetPalette() const override;
    const std::string& Text() const { return text_; }
    void SetText(std::string text);

    struct Line {
        std::u32string text;
        bool centred = false;
    };
    // The lines a text takes at a width.
    static std::vector<Line> Layout(std::string_view text, int width);

protected:
    // Colour index of the text (the dialog's static-text colour).
    std::uint8_t colourIndex_ = 1;

private:
    std::string text_;
};

} // namespace tv
