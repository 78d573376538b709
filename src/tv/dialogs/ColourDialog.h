#pragma once
// The colour dialog "Nastaveni barev": the group list "~S~kupina", the item list "~P~olozka",
// the character colour selector " ~I~nkoust" (16 colours) and the background selector
// "  P~a~pir" (8 colours), or on a monochrome screen the attribute selector "~B~arva"
// ("Normalni", "Vysviceny", "Podtrzeny", "Inverzni"), a sample "Text " in the selected item's
// colours, and the buttons "O~K~" (cmOK) and "~Z~rusit" (cmCancel); the texts are shown in
// the language in force, the groups' and items' as the caller gives them. Groups and items come
// from the caller, each item editing one palette entry. The dialog edits its own copy of the
// palette; the caller takes Palette() when it ended with cmOK.
#include "tv/Dialog.h"
#include "tv/Palette.h"
#include "tv/dialogs/ColourModel.h"

#include <vector>

namespace tv {

class ColourGroupList;
class ColourItemList;
class ColourSelector;
class ColourSample;
class RadioButtons;

class ColourDialog : public Dialog {
public:
    static constexpr int kWidth = 60;
    static constexpr int kHeight = 18;

    ColourDialog(std::vector<ColourGroup> groups, const PaletteEntries& palette, bool monochrome);

    // The edited copy.
    PaletteEntries Palette() const;
    const ColourModel& Model() const { return model_; }

private:
    friend class ColourGroupList;
    friend class ColourItemList;
    friend class ColourSelector;
    friend class MonoAttributeButtons;
    void GroupFocused(int group);
    void ItemFocused(int item);
    void ColourChosen(const ColourSelector& selector, int colour);
    void MonoChosen(int item);
    // Shows the selected item's colours in the selectors and the sample.
    void ShowItem();

    ColourModel model_;
    bool monochrome_;
    ColourGroupList* groups_;
    ColourItemList* items_;
    ColourSelector* foreground_ = nullptr;
    ColourSelector* background_ = nullptr;
    RadioButtons* mono_ = nullptr;
    ColourSample* sample_;
    bool itemsShown_ = false;
    bool showing_ = false;
};

} // namespace tv
