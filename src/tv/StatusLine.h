#pragma once
// The status line: for each range of help contexts a list of keys, shown ones ("~F1~ Napoveda")
// and hidden ones (no text) that only turn their key into a command, in every modal run, unless
// a control of the modal dialog takes the key as its hot key. After the shown keys it
// writes the hint for the current help context; Hint is the operation a derived status line
// replaces. It also shows disk errors with "~Enter~ Znovu  ~Esc~ Zrušit" (in the language in
// force) and waits for the answer: a key, or a click on either answer.
#include "tv/View.h"

#include <string>
#include <vector>

namespace tv {

struct StatusItem {
    std::string text; // empty: a hidden key
    std::uint16_t keyCode = 0;
    std::uint16_t command = 0;
};

struct StatusDef {
    std::uint16_t minContext = 0;
    std::uint16_t maxContext = 0xFFFF;
    std::vector<StatusItem> items;
};

class StatusLine : public View {
public:
    StatusLine(const Rect& bounds, std::vector<StatusDef> definitions);

    void Draw() override;
    void HandleEvent(Event& event) override;
    std::span<const std::uint8_t> GetPalette() const override;
    // The hint text for a help context; none by default.
    virtual std::string Hint(std::uint16_t helpCtx);
    // Follows the application's current help context (redraws when it changed).
    void Update();
    // Shows message at the left and the Enter/Esc choice at the right until the user
    // answers; true for Enter (try again), false for Esc (give up). A message longer than
    // RetryMessageRoom is cut and ends in the cut mark, one blank before the choice.
    bool AskRetry(const std::string& message);
    // Cells the message of AskRetry has.
    int RetryMessageRoom() const;

private:
    const StatusDef* DefinitionFor(std::uint16_t context) const;
    const StatusItem* ItemAt(int x) const;
    // Whether the view of the innermost modal run (not the application itself) has a
    // control that takes the key as its hot key.
    bool ModalViewTakes(std::uint16_t keyCode) const;

    std::vector<StatusDef> definitions_;
    std::uint16_t shownContext_ = 0xFFFF;
    const std::string* message_ = nullptr;
};

} // namespace tv
