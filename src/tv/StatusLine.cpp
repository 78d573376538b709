#include "tv/StatusLine.h"

#include "pc/language/Translate.h"
#include "tv/Application.h"
#include "tv/Keys.h"
#include "tv/ModalLoop.h"
#include "tv/Text.h"

#include <array>

namespace tv {

namespace {

constexpr std::array<std::uint8_t, 6> kStatusPalette = {2, 3, 4, 5, 6, 7};
// The answers to a disk error, two blanks apart: the first retries, the second gives up.
constexpr const char* kRetry = pc::TrMark("~Enter~ Znovu");
constexpr const char* kGiveUp = pc::TrMark("~Esc~ Zrušit");
constexpr std::string_view kAnswerGap = "  ";

std::string RetryChoice() {
    return std::string(pc::Tr(kRetry)) + std::string(kAnswerGap) + pc::Tr(kGiveUp);
}

} // namespace

StatusLine::StatusLine(const Rect& bounds, std::vector<StatusDef> definitions)
    : View(bounds), definitions_(std::move(definitions)) {}

std::span<const std::uint8_t> StatusLine::GetPalette() const {
    return kStatusPalette;
}

std::string StatusLine::Hint(std::uint16_t) {
    return {};
}

const StatusDef* StatusLine::DefinitionFor(std::uint16_t context) const {
    for (const StatusDef& def : definitions_) {
        if (context >= def.minContext && context <= def.maxContext) {
            return &def;
        }
    }
    return nullptr;
}

void StatusLine::Update() {
    const Application* app = App();
    const std::uint16_t context = app != nullptr ? app->CurrentHelpContext() : hcNoContext;
    if (context != shownContext_) {
        shownContext_ = context;
        DrawView();
    }
}

bool StatusLine::ModalViewTakes(std::uint16_t keyCode) const {
    const Application* app = App();
    const View* modal = app != nullptr ? app->TopModal() : nullptr;
    return modal != nullptr && modal != app && modal->TakesHotKey(keyCode);
}

const StatusItem* StatusLine::ItemAt(int x) const {
    const StatusDef* def = DefinitionFor(shownContext_);
    if (def == nullptr) {
        return nullptr;
    }
    int at = 0;
    for (const StatusItem& item : def->items) {
        if (item.text.empty()) {
            continue;
        }
        const int width = HotTextWidth(item.text) + 2;
        if (x >= at && x < at + width) {
            return &item;
        }
        at += width;
    }
    return nullptr;
}

void StatusLine::Draw() {
    const std::uint8_t normal = GetColor(1);
    const std::uint8_t disabled = GetColor(2);
    const std::uint8_t hot = GetColor(3);
    const int width = Size().x;
    WriteChar(0, 0, U' ', normal, width);
    if (message_ != nullptr) {
        WriteText(1, 0, CutToWidth(*message_, RetryMessageRoom()), normal);
        const std::string choice = RetryChoice();
        WriteHotText(std::max(0, width - HotTextWidth(choice) - 1), 0, choice, normal, hot);
        return;
    }
    int x = 0;
    if (const StatusDef* def = DefinitionFor(shownContext_)) {
        for (const StatusItem& item : def->items) {
            if (item.text.empty()) {
                continue;
            }
            const bool enabled = CommandEnabled(item.command);
            x = WriteHotText(x + 1, 0, item.text, enabled ? normal : disabled,
                             enabled ? hot : disabled) +
                1;
        }
    }
    const std::string hint = Hint(shownContext_);
    if (!hint.empty() && x + 2 < width) {
        WriteChar(x, 0, U'\u2502', normal);
        WriteText(x + 2, 0, hint, normal, width - x - 2);
    }
}

void StatusLine::HandleEvent(Event& event) {
    // While a disk error waits for its answer, the line shows the question and hides its items:
    // a key or a click is the question's (AskRetry), not an item's.
    if (message_ != nullptr) {
        return;
    }
    if (event.what == EventKind::KeyDown) {
        // A key follows the help context in force now, even one set since the line was last
        // drawn (a queued key, a context changed by the command before it).
        Update();
    }
    const StatusDef* def = DefinitionFor(shownContext_);
    if (def == nullptr) {
        return;
    }
    if (event.what == EventKind::KeyDown) {
        for (const StatusItem& item : def->items) {
            if (item.keyCode != 0 && item.keyCode == event.keyCode) {
                if (item.text.empty() && ModalViewTakes(event.keyCode)) {
                    return; // a hot letter of the dialog under way wins over a hidden key
                }
                if (CommandEnabled(item.command)) {
                    event = Event::Command(item.command);
                } else {
                    event.Clear();
                }
                return;
            }
        }
        return;
    }
    if (event.what == EventKind::MouseDown && ContainsMouse(event)) {
        const StatusItem* item = ItemAt(MakeLocal(event.where).x);
        Event e = event;
        while (TrackMouse(e)) {
        }
        const bool sameItem = e.what == EventKind::MouseUp && item != nullptr && ContainsMouse(e) &&
                              ItemAt(MakeLocal(e.where).x) == item;
        if (sameItem && CommandEnabled(item->command)) {
            event = Event::Command(item->command);
        } else {
            event.Clear();
        }
    }
}

int StatusLine::RetryMessageRoom() const {
    // A blank at either end of the line, and one between the message and the choice.
    return std::max(0, Size().x - HotTextWidth(RetryChoice()) - 3);
}

bool StatusLine::AskRetry(const std::string& message) {
    Application* app = App();
    if (app == nullptr) {
        return false;
    }
    message_ = &message;
    DrawView();
    // Straight from the application's queue and screen: the question is answered on the status
    // line whatever modal run is under way.
    const std::optional<bool> retry =
        RunModalLoop<bool>(*app, [this](Event& e) -> std::optional<bool> {
            if (e.IsKey(kbEnter) || e.IsKey(kbEsc)) {
                return e.IsKey(kbEnter);
            }
            if (e.what == EventKind::MouseDown && ContainsMouse(e)) {
                const int x = MakeLocal(e.where).x;
                const int start = Size().x - HotTextWidth(RetryChoice()) - 1;
                const int retryWidth = HotTextWidth(pc::Tr(kRetry));
                if (x >= start && x < start + retryWidth) {
                    return true;
                }
                if (x >= start + retryWidth + static_cast<int>(kAnswerGap.size())) {
                    return false;
                }
            }
            return std::nullopt;
        });
    message_ = nullptr;
    DrawView();
    return retry.value_or(false);
}

} // namespace tv
