#pragma once
// The picture the About command shows after its hidden sequence: 204 by 262 pixels of 256
// colours in one block: width and height (16-bit little-endian), 256 colours of six-bit blue,
// green, red, then the pixels' colour indices row by row from the top. The build draws it
// with tools/splashgen from tools/splashgen/splash.txt.
#include <array>
#include <cstddef>
#include <cstdint>

namespace app {

inline constexpr std::size_t kSplashColoursOffset = 4;
inline constexpr std::size_t kSplashPixelsOffset = kSplashColoursOffset + 256 * 3;
inline constexpr std::size_t kSplashPictureSize = kSplashPixelsOffset + 204 * 262;

const std::array<std::uint8_t, kSplashPictureSize>& SplashPicture();

} // namespace app
