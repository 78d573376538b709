#pragma once
// Sixel output read back by libsixel's own command-line decoder (not by our code) into RGB
// pixels, row by row from the top. It needs sixel2png and libpng, found when the tests are
// configured; without them the tests that read back skip.
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifdef SIXEL2PNG
#include <png.h>
#endif

namespace video_test {

#ifdef SIXEL2PNG
inline constexpr bool kCanReadBack = true;
#else
inline constexpr bool kCanReadBack = false;
#endif

// Ends the test as skipped where nothing can read sixel output back.
#define SKIP_WITHOUT_SIXEL_READBACK()                                                              \
    if (!video_test::kCanReadBack) {                                                               \
        GTEST_SKIP() << "libsixel's sixel2png or libpng was not found when the tests were built";  \
    }

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // three bytes a pixel
    std::array<int, 3> At(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }
};

// Empty (width 0) after a failure, which it reports.
inline DecodedPicture DecodeSixel(const std::string& sixel, const test_support::TempDir& dir) {
#ifndef SIXEL2PNG
    (void)sixel;
    (void)dir;
    return {};
#else
    {
        std::ofstream out(dir.Path() / "frame.six", std::ios::binary);
        out << sixel;
    }
    const test_support::Finished converted =
        test_support::RunCommand({SIXEL2PNG, "-i", (dir.Path() / "frame.six").string(), "-o",
                                  (dir.Path() / "frame.png").string()});
    if (converted.exitCode != 0) {
        ADD_FAILURE() << "sixel2png: " << converted.err;
        return {};
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, (dir.Path() / "frame.png").c_str()) == 0) {
        ADD_FAILURE() << "no PNG";
        return {};
    }
    image.format = PNG_FORMAT_RGB;
    DecodedPicture picture{static_cast<int>(image.width), static_cast<int>(image.height),
                           std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0) {
        ADD_FAILURE() << "PNG not read";
        return {};
    }
    return picture;
#endif
}

} // namespace video_test
