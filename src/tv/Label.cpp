#include "tv/Label.h"

#include "tv/Group.h"
#include "tv/Keys.h"
#include "tv/Text.h"

#include <array>

namespace tv {

namespace {

constexpr std::array<std::uint8_t, 4> kLabelPalette = {7, 8, 9, 9};

} // namespace

Label::Label(const Rect& bounds, std::string text, View* link)
    : View(bounds), text_(std::move(text)), link_(link) {
    options_ |= Option::PostProcess;
}

std::span<const std::uint8_t> Label::GetPalette() const {
    return kLabelPalette;
}

void Label::Draw() {
    const bool lit = link_ != nullptr && link_->Focused();
    const std::uint8_t attr = GetColor(lit ? 2 : 1);
    const std::uint8_t hot = GetColor(lit ? 4 : 3);
    // A label may be written around a control that sits in a gap of its text: cells covered
    // by a sibling are left to that sibling.
    auto covered = [this](int x) {
        if (Owner() == nullptr) {
            return false;
        }
        const Point p = Bounds().a + Point{x, 0};
        for (const View* v : Owner()->Children()) {
            if (v != this && v->Visible() && v->HasOption(Option::Selectable) &&
                v->Bounds().Contains(p)) {
                return true;
            }
        }
        return false;
    };
    const std::u32string chars = DecodeUtf8(text_);
    int x = 0;
    auto put = [&](char32_t c, std::uint8_t a) {
        if (x < Size().x && !covered(x)) {
            WriteChar(x, 0, c, a);
        }
        ++x;
    };
    put(U' ', attr);
    bool inHot = false;
    for (char32_t c : chars) {
        if (c == U'~') {
            inHot = !inHot;
            continue;
        }
        put(c, inHot ? hot : attr);
    }
    while (x < Size().x) {
        put(U' ', attr);
    }
}

bool Label::TakesHotKey(std::uint16_t keyCode) const {
    const char32_t letter = HotLetter(text_);
    return link_ != nullptr && letter != 0 && LetterOfAltKey(keyCode) == letter;
}

void Label::HandleEvent(Event& event) {
    if (link_ == nullptr) {
        return;
    }
    if (event.what == EventKind::MouseDown) {
        link_->Select();
        event.Clear();
        return;
    }
    if (event.what == EventKind::KeyDown && TakesHotKey(event.keyCode)) {
        link_->Select();
        event.Clear();
    }
}

} // namespace tv
