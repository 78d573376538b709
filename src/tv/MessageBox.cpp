#include "tv/MessageBox.h"

#include "pc/language/Translate.h"
#include "tv/Application.h"
#include "tv/Button.h"
#include "tv/Desktop.h"
#include "tv/Dialog.h"
#include "tv/StaticText.h"

#include <array>
#include <vector>

namespace tv {

namespace {

constexpr int kBoxWidth = 40;
constexpr int kBoxHeight = 9;
constexpr int kButtonWidth = 10;
constexpr int kButtonGap = 2;

const char* TitleOf(BoxKind kind) {
    switch (kind) {
    case BoxKind::Warning:
        return pc::Tr("Varovani");
    case BoxKind::Error:
        return pc::Tr("Chyba");
    case BoxKind::Information:
        return pc::Tr("Informace");
    case BoxKind::Confirmation:
        break;
    }
    return pc::Tr("Potvrd");
}

struct StandardButton {
    unsigned flag;
    const char* title;
    std::uint16_t command;
};

constexpr std::array<StandardButton, 4> kButtons = {
    {{BoxButton::Yes, pc::TrMark("~A~no"), cmYes},
     {BoxButton::No, pc::TrMark("~N~e"), cmNo},
     {BoxButton::OK, pc::TrMark("O~K~"), cmOK},
     {BoxButton::Cancel, pc::TrMark("~Z~rus"), cmCancel}}};

} // namespace

std::uint16_t MessageBoxRect(Application& app, const Rect& bounds, BoxKind kind,
                             std::string_view text, unsigned buttons) {
    Dialog box(bounds, TitleOf(kind));
    box.SetOption(Option::Overlay, true);
    const int width = bounds.Width();
    const int height = bounds.Height();
    box.Insert(std::make_unique<StaticText>(Rect{3, 2, width - 3, height - 3}, std::string(text)));
    std::vector<const StandardButton*> chosen;
    for (const StandardButton& standard : kButtons) {
        if ((buttons & standard.flag) != 0) {
            chosen.push_back(&standard);
        }
    }
    const int count = static_cast<int>(chosen.size());
    const int gaps = std::max(0, count - 1) * kButtonGap;
    // Buttons narrow down where the standard width would not fit inside the frame.
    const int buttonWidth =
        count == 0 ? kButtonWidth : std::min(kButtonWidth, (width - 2 - gaps) / count);
    const int total = count * buttonWidth + gaps;
    int x = (width - total) / 2;
    Button* first = nullptr;
    for (const StandardButton* standard : chosen) {
        Button* b = box.Insert(
            std::make_unique<Button>(Rect{x, height - 3, x + buttonWidth, height - 1},
                                     pc::Tr(standard->title), standard->command, first == nullptr));
        if (first == nullptr) {
            first = b;
        }
        x += buttonWidth + kButtonGap;
    }
    if (first != nullptr) {
        box.SetCurrent(first);
    }
    // Run in the application, above everything: a box asked for by a dialog that itself runs
    // in the application (not in the desktop) must not open hidden behind it. Its bounds are
    // the desktop's coordinates.
    if (const Desktop* desktop = app.GetDesktop()) {
        box.MoveTo(bounds.a.x + desktop->Bounds().a.x, bounds.a.y + desktop->Bounds().a.y);
    }
    return app.ExecView(box);
}

std::uint16_t MessageBox(Application& app, BoxKind kind, std::string_view text, unsigned buttons) {
    const Group* owner = app.GetDesktop() != nullptr ? static_cast<Group*>(app.GetDesktop())
                                                     : static_cast<Group*>(&app);
    const Point size = owner->Size();
    const int x = std::max(0, (size.x - kBoxWidth) / 2);
    const int y = std::max(0, (size.y - kBoxHeight) / 2);
    return MessageBoxRect(app, Rect{x, y, x + kBoxWidth, y + kBoxHeight}, kind, text, buttons);
}

} // namespace tv
