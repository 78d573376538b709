#include "tv/dialogs/ColourDialog.h"

#include "pc/language/Translate.h"
#include "tv/Button.h"
#include "tv/Cluster.h"
#include "tv/Keys.h"
#include "tv/Label.h"
#include "tv/ListViewer.h"
#include "tv/ScrollBar.h"

#include <algorithm>
#include <array>

namespace tv {

class ColourGroupList : public ListViewer {
public:
    ColourGroupList(const Rect& bounds, ScrollBar* scrollBar, ColourDialog& dialog)
        : ListViewer(bounds, 1, nullptr, scrollBar), dialog_(dialog) {}
    std::string GetText(int item, int /*maxWidth*/) override {
        const auto& groups = dialog_.model_.Groups();
        return item >= 0 && item < static_cast<int>(groups.size())
                   ? groups[static_cast<std::size_t>(item)].name
                   : std::string();
    }
    void FocusItem(int item) override {
        ListViewer::FocusItem(item);
        dialog_.GroupFocused(Focused());
    }

private:
    ColourDialog& dialog_;
};

class ColourItemList : public ListViewer {
public:
    ColourItemList(const Rect& bounds, ScrollBar* scrollBar, ColourDialog& dialog)
        : ListViewer(bounds, 1, nullptr, scrollBar), dialog_(dialog) {}
    std::string GetText(int item, int /*maxWidth*/) override {
        const auto& groups = dialog_.model_.Groups();
        const std::size_t group = dialog_.model_.GroupIndex();
        if (group >= groups.size() || item < 0 ||
            item >= static_cast<int>(groups[group].items.size())) {
            return {};
        }
        return groups[group].items[static_cast<std::size_t>(item)].name;
    }
    void FocusItem(int item) override {
        ListViewer::FocusItem(item);
        dialog_.ItemFocused(Focused());
    }

private:
    ColourDialog& dialog_;
};

// A grid of colours, four to a row, each three cells wide; the chosen one carries a mark.
// Arrows move the choice, a click chooses the colour under the mouse.
class ColourSelector : public View {
public:
    ColourSelector(const Rect& bounds, int colours, ColourDialog& dialog)
        : View(bounds), colours_(colours), dialog_(dialog) {
        SetOption(Option::Selectable, true);
    }
    int Value() const { return value_; }
    void SetValue(int value) {
        value_ = std::clamp(value, 0, colours_ - 1);
        DrawView();
    }
    void Draw() override {
        FillRect(Extent(), U' ', GetColor(1));
        for (int colour = 0; colour < colours_; ++colour) {
            const int x = (colour % kPerRow) * 3;
            const int y = colour / kPerRow;
            const auto attr = static_cast<std::uint8_t>(colour);
            WriteChar(x, y, U'\u2588', attr, 3);
            if (colour == value_) {
                WriteChar(x + 1, y, U'\u25D8', colour == 0 ? std::uint8_t{0x07} : attr);
            }
        }
    }
    void HandleEvent(Event& event) override {
        View::HandleEvent(event);
        if (event.what == EventKind::MouseDown) {
            const Point local = MakeLocal(event.where);
            const int colour = local.y * kPerRow + local.x / 3;
            if (local.x >= 0 && local.x < kPerRow * 3 && colour >= 0 && colour < colours_) {
                Choose(colour);
            }
            ClearEvent(event);
            return;
        }
        if (event.what != EventKind::KeyDown) {
            return;
        }
        int colour = value_;
        switch (event.keyCode) {
        case kbLeft:
            colour -= 1;
            break;
        case kbRight:
            colour += 1;
            break;
        case kbUp:
            colour -= kPerRow;
            break;
        case kbDown:
            colour += kPerRow;
            break;
        default:
            return;
        }
        if (colour >= 0 && colour < colours_) {
            Choose(colour);
        }
        ClearEvent(event);
    }
    std::span<const std::uint8_t> GetPalette() const override {
        static constexpr std::array<std::uint8_t, 1> kPalette{2}; // the dialog's paper
        return kPalette;
    }

private:
    static constexpr int kPerRow = 4;
    void Choose(int colour) {
        value_ = colour;
        DrawView();
        dialog_.ColourChosen(*this, colour);
    }

    int colours_;
    int value_ = 0;
    ColourDialog& dialog_;
};

// "Text " repeated over its area in the attribute being edited.
class ColourSample : public View {
public:
    explicit ColourSample(const Rect& bounds) : View(bounds) {}
    void SetAttribute(std::uint8_t attribute) {
        attribute_ = attribute;
        DrawView();
    }
    void Draw() override {
        static constexpr std::u32string_view kText = U"Text ";
        for (int y = 0; y < Size().y; ++y) {
            for (int x = 0; x < Size().x; ++x) {
                WriteChar(x, y, kText[static_cast<std::size_t>(x) % kText.size()], attribute_);
            }
        }
    }

private:
    std::uint8_t attribute_ = 0x07;
};

// Radio buttons that tell the dialog when another attribute is marked.
class MonoAttributeButtons : public RadioButtons {
public:
    MonoAttributeButtons(const Rect& bounds, ColourDialog& dialog)
        : RadioButtons(bounds, {pc::Tr("Normalni"), pc::Tr("Vysviceny"), pc::Tr("Podtrzeny"),
                                pc::Tr("Inverzni")}),
          dialog_(dialog) {}
    void Press(int item) override {
        RadioButtons::Press(item);
        dialog_.MonoChosen(item);
    }

private:
    ColourDialog& dialog_;
};

ColourDialog::ColourDialog(std::vector<ColourGroup> groups, const PaletteEntries& palette,
                           bool monochrome)
    : Dialog(Rect(0, 0, kWidth, kHeight), pc::Tr("Nastaveni barev")),
      model_(std::move(groups), std::vector<std::uint8_t>(palette.begin(), palette.end())),
      monochrome_(monochrome), sample_(nullptr) {
    SetOption(Option::Centred, true);

    auto* groupBar = Insert(std::make_unique<ScrollBar>(Rect(18, 3, 19, 14)));
    groups_ = Insert(std::make_unique<ColourGroupList>(Rect(3, 3, 18, 14), groupBar, *this));
    Insert(std::make_unique<Label>(Rect(2, 2, 18, 3), pc::Tr("~S~kupina"), groups_));

    auto* itemBar = Insert(std::make_unique<ScrollBar>(Rect(41, 3, 42, 14)));
    items_ = Insert(std::make_unique<ColourItemList>(Rect(21, 3, 41, 14), itemBar, *this));
    Insert(std::make_unique<Label>(Rect(20, 2, 41, 3), pc::Tr("~P~olozka"), items_));

    if (monochrome_) {
        mono_ = Insert(std::make_unique<MonoAttributeButtons>(Rect(44, 3, 58, 7), *this));
        Insert(std::make_unique<Label>(Rect(43, 2, 58, 3), pc::Tr("~B~arva"), mono_));
    } else {
        foreground_ = Insert(std::make_unique<ColourSelector>(Rect(45, 3, 57, 7), 16, *this));
        Insert(std::make_unique<Label>(Rect(43, 2, 58, 3), pc::Tr(" ~I~nkoust"), foreground_));
        background_ = Insert(std::make_unique<ColourSelector>(Rect(45, 9, 57, 11), 8, *this));
        Insert(std::make_unique<Label>(Rect(43, 8, 58, 9), pc::Tr("  P~a~pir"), background_));
    }
    sample_ = Insert(std::make_unique<ColourSample>(Rect(45, 12, 57, 14)));

    Insert(std::make_unique<Button>(Rect(33, 15, 44, 17), pc::Tr("O~K~"), cmOK, true));
    Insert(std::make_unique<Button>(Rect(46, 15, 58, 17), pc::Tr("~Z~rusit"), cmCancel));

    groups_->SetRange(static_cast<int>(model_.Groups().size()));
    GroupFocused(0);
    groups_->Select();
}

PaletteEntries ColourDialog::Palette() const {
    PaletteEntries entries{};
    const auto& copy = model_.Palette();
    std::copy_n(copy.begin(), std::min(copy.size(), entries.size()), entries.begin());
    return entries;
}

void ColourDialog::GroupFocused(int group) {
    if (itemsShown_ && static_cast<std::size_t>(std::max(0, group)) == model_.GroupIndex()) {
        return; // the same group again: keep its item
    }
    itemsShown_ = true;
    model_.SelectGroup(static_cast<std::size_t>(std::max(0, group)));
    const auto& groups = model_.Groups();
    const std::size_t index = model_.GroupIndex();
    items_->SetRange(index < groups.size() ? static_cast<int>(groups[index].items.size()) : 0);
    if (items_->Focused() != 0) {
        items_->FocusItem(0); // calls ItemFocused
    } else {
        ItemFocused(0);
    }
    items_->DrawView();
}

void ColourDialog::ItemFocused(int item) {
    model_.SelectItem(static_cast<std::size_t>(std::max(0, item)));
    ShowItem();
}

void ColourDialog::ShowItem() {
    showing_ = true;
    const std::uint8_t attribute = model_.Attribute();
    if (foreground_ != nullptr) {
        foreground_->SetValue(model_.Foreground());
        background_->SetValue(model_.Background());
    }
    if (mono_ != nullptr) {
        mono_->SetValue(static_cast<int>(MonoAttributeOf(attribute)));
    }
    if (sample_ != nullptr) {
        sample_->SetAttribute(attribute);
    }
    showing_ = false;
}

void ColourDialog::MonoChosen(int item) {
    if (showing_) {
        return; // the buttons only follow the item being shown
    }
    model_.SetMonoAttribute(static_cast<MonoAttribute>(item));
    sample_->SetAttribute(model_.Attribute());
}

void ColourDialog::ColourChosen(const ColourSelector& selector, int colour) {
    if (&selector == foreground_) {
        model_.SetForeground(colour);
    } else {
        model_.SetBackground(colour);
    }
    sample_->SetAttribute(model_.Attribute());
}

} // namespace tv
