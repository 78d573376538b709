#pragma once
// The start-up notice: the hint lines when "read_me.txt" is there, else the file is created with
// the notice and the credit block and paged to the screen.
#include "menuprog/IoFailure.h"
#include "menuprog/MenuState.h"
#include "pc/clock/Clock.h"
#include "pc/crt/Crt.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace menuprog {

inline constexpr std::string_view kNoticeFileName = "read_me.txt";
inline constexpr int kNoticePageLines = 20;
inline constexpr std::size_t kNoticeScreenWidth = 80;

// True when the file can be opened for reading (it is closed again at once) and the name is
// not empty.
bool NoticeFileExists(const std::string& fileName);
// The 39 lines that a new read_me.txt holds: the notice, then the credit block.
std::vector<std::string> NoticeFileLines();
// The failure when the notice file cannot be created, written or read back, or the screen
// cannot be written; a key wait left by the screen's interrupt check ends it too, without one.
std::optional<IoFailure> ShowNotice(pc::Crt& screen, pc::Clock& clock, MenuState& state);
// The screen's output error as a run-time error, when there is one.
std::optional<IoFailure> ScreenFailure(const pc::Crt& screen);

} // namespace menuprog
