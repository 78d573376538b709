#include "tv/Dialog.h"

#include "tv/Application.h"
#include "tv/Keys.h"

#include <array>

namespace tv {

namespace {

template <std::uint8_t First> constexpr std::array<std::uint8_t, 32> DialogRange() {
    std::array<std::uint8_t, 32> map{};
    for (std::size_t i = 0; i < map.size(); ++i) {
        map[i] = static_cast<std::uint8_t>(First + i);
    }
    return map;
}

constexpr std::array<std::uint8_t, 32> kGrayDialog = DialogRange<32>();
constexpr std::array<std::uint8_t, 32> kBlueDialog = DialogRange<64>();
constexpr std::array<std::uint8_t, 32> kCyanDialog = DialogRange<96>();

} // namespace

Dialog::Dialog(const Rect& bounds, std::string title) : Window(bounds, std::move(title)) {
    SetFlags(WindowFlag::Move | WindowFlag::Close);
}

std::span<const std::uint8_t> Dialog::GetPalette() const {
    switch (dialogColours_) {
    case DialogColours::Blue:
        return kBlueDialog;
    case DialogColours::Cyan:
        return kCyanDialog;
    case DialogColours::Gray:
        break;
    }
    return kGrayDialog;
}

void Dialog::HandleEvent(Event& event) {
    Window::HandleEvent(event);
    if (event.IsKey(kbEsc)) {
        // As a command, so that a derived dialog sees Cancel whichever way it came.
        PutEvent(Event::Command(cmCancel, 0, this));
        event.Clear();
        return;
    }
    if (event.what != EventKind::Command) {
        return;
    }
    const Application* app = App();
    if (app == nullptr || !app->IsModal(*this)) {
        return;
    }
    switch (event.command) {
    case cmOK:
    case cmYes:
    case cmNo:
    case cmFileAccept: {
        Event record = Event::Broadcast(cmRecordHistory, this);
        Group::HandleEvent(record);
        EndModal(event.command);
        event.Clear();
        break;
    }
    case cmCancel:
        EndModal(cmCancel);
        event.Clear();
        break;
    default:
        break;
    }
}

} // namespace tv
