#include "pc/video/TerminalVideo.h"

#include "SixelReadBack.h"
#include "pc/clock/VirtualClock.h"
#include "pc/screen/MemoryScreen.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using pc::video::DacColours;
using pc::video::TerminalVideo;

TEST(TerminalVideo, TheTextColoursAreDacEntriesAsOnAVga) {
    EXPECT_EQ(pc::video::TextColoursOf(pc::video::TextModeDac()), pc::StandardTextColours());
    pc::MemoryScreen screen;
    pc::VirtualClock clock;
    TerminalVideo video(screen, clock);
    DacColours dac = video.Read();
    dac[0x14 * 3 + 1] = 63; // entry 20 is text colour 6
    dac[6 * 3] = 63;        // entry 6 is no text colour
    const int flushes = screen.FlushCount();
    video.Write(dac);
    EXPECT_EQ(screen.FlushCount(), flushes + 1) << "the new colours are shown at once";
    EXPECT_EQ(screen.TextColoursSet()[6], (std::array<std::uint8_t, 3>{170, 255, 0}));
    pc::TextColours others = screen.TextColoursSet();
    others[6] = pc::StandardTextColours()[6];
    EXPECT_EQ(others, pc::StandardTextColours());

    video.SetMode(pc::video::kTextMode80x25);
    EXPECT_EQ(video.Read(), pc::video::TextModeDac()) << "a mode set loads the text colours";
    EXPECT_EQ(screen.TextColoursSet(), pc::StandardTextColours());
}

TEST(TerminalVideo, RetracesComeSeventyTimesASecond) {
    pc::MemoryScreen screen;
    pc::VirtualClock clock;
    TerminalVideo video(screen, clock);
    clock.AdvanceMicros(5000); // in the middle of a frame
    video.WaitRetrace();
    EXPECT_EQ(clock.MonotonicMicros(), TerminalVideo::kRetraceMicros);
    for (int i = 0; i < 69; ++i) {
        video.WaitRetrace();
    }
    EXPECT_NEAR(static_cast<double>(clock.MonotonicMicros()), 1e6, 100);
}

TEST(TerminalVideo, OffersTheVesaModeOnlyWhereTheTerminalCanShowIt) {
    pc::MemoryScreen screen;
    pc::VirtualClock clock;
    TerminalVideo video(screen, clock);
    pc::video::ModeInfoBlock block{};
    video.GetModeInfo(pc::video::kVesaMode640x480x256, block);
    EXPECT_EQ(block, pc::video::ModeInfoBlock{}) << "no graphics: the block stays zero";

    screen.SetGraphics({pc::GraphicsKind::HalfBlocks, 0, 0});
    video.GetModeInfo(0x103, block);
    EXPECT_EQ(block, pc::video::ModeInfoBlock{}) << "only mode 101h";
    video.GetModeInfo(pc::video::kVesaMode640x480x256, block);
    EXPECT_EQ(block[0] & 1, 1);
    EXPECT_EQ(block[4] | (block[5] << 8), 64);
}

TEST(TerminalVideo, WindowsReachTheWholeFrameAndPresentShowsIt) {
    pc::MemoryScreen screen(80, 25);
    screen.SetGraphics({pc::GraphicsKind::HalfBlocks, 0, 0});
    pc::VirtualClock clock;
    TerminalVideo video(screen, clock);
    video.SetMode(pc::video::kVesaMode640x480x256);
    video.SetWindow(4); // 4 x 64 KB = 262144 = row 409, column 384
    video.Store(0, 9);
    video.SetWindow(3);
    video.Store(0xFFFF, 8);
    EXPECT_EQ(video.Frame().pixels[409 * 640 + 384], 9);
    EXPECT_EQ(video.Frame().pixels[409 * 640 + 383], 8);
    video.SetWindow(4);
    video.Store(0xFFFF, 7); // beyond the frame's 307200 bytes: nowhere
    EXPECT_EQ(video.Frame().pixels.size(), 307200u);
    DacColours dac{};
    dac[9 * 3] = 63;
    video.Write(dac);
    EXPECT_TRUE(screen.GraphicsShown().empty()) << "nothing shown before Present";
    video.Present();
    ASSERT_EQ(screen.GraphicsShown().size(), 1u);
    EXPECT_NE(screen.GraphicsShown()[0].find("\u2580"), std::string::npos);

    video.SetMode(pc::video::kVesaMode640x480x256);
    EXPECT_EQ(video.Frame().pixels[409 * 640 + 384], 0) << "a mode set clears the frame";
}

// A picture of 204 by 262 pixels drawn in the middle of the cleared 640 by 480 screen, as the
// About command's hidden picture is; colour index 0 is a dark grey here, so that the cleared
// margin can be told from the terminal's own black.
struct DrawnPicture {
    static constexpr int kLeft = 218;
    static constexpr int kTop = 109;
    static constexpr int kWidth = 204;
    static constexpr int kHeight = 262;

    explicit DrawnPicture(pc::GraphicsSupport support) {
        screen.SetGraphics(support);
        dac[0] = dac[1] = dac[2] = 10;
        for (std::size_t i = 1; i < 8; ++i) {
            dac[i * 3] = static_cast<std::uint8_t>(i * 9);
            dac[i * 3 + 1] = static_cast<std::uint8_t>(63 - i * 9);
            dac[i * 3 + 2] = static_cast<std::uint8_t>(i % 2 * 63);
        }
        video.SetMode(pc::video::kVesaMode640x480x256);
        video.Write(dac);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t offset = (kTop + y) * 640 + kLeft + x;
                video.SetWindow(static_cast<std::uint16_t>(offset >> 16));
                video.Store(static_cast<std::uint16_t>(offset & 0xFFFF), Colour(x, y));
            }
        }
        video.Present();
    }
    // Thin lines and single dots, which any scaling would garble; index 0 at the picture's
    // edges, so its corners are not found by colour.
    static std::uint8_t Colour(int x, int y) {
        if (x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1) {
            return 0;
        }
        return static_cast<std::uint8_t>(1 + (x * 3 + y * 5 + x * y % 7) % 7);
    }
    std::array<int, 3> Rgb(std::uint8_t index) const {
        return {pc::video::EightBit(dac[index * 3u]), pc::video::EightBit(dac[index * 3u + 1]),
                pc::video::EightBit(dac[index * 3u + 2])};
    }

    pc::MemoryScreen screen{80, 25};
    pc::VirtualClock clock;
    TerminalVideo video{screen, clock};
    DacColours dac{};
};

TEST(TerminalVideo, InSixelTheDrawnPictureIsShownPixelForPixelAndCentred) {
    SKIP_WITHOUT_SIXEL_READBACK();
    // 8 by 16 pixels a cell: 640 by 384 above the last row, where the whole frame does not fit.
    const DrawnPicture drawn({pc::GraphicsKind::Sixel, 640, 400});
    ASSERT_EQ(drawn.screen.GraphicsShown().size(), 1u);
    const std::string& shown = drawn.screen.GraphicsShown()[0];
    ASSERT_EQ(shown.rfind("\x1b[H", 0), 0u) << "from the top left corner";
    test_support::TempDir dir;
    const video_test::DecodedPicture image = video_test::DecodeSixel(shown.substr(3), dir);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 384);
    const int left = (640 - DrawnPicture::kWidth) / 2;
    const int top = (384 - DrawnPicture::kHeight) / 2;
    int wrong = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const bool inside = x >= left && x < left + DrawnPicture::kWidth && y >= top &&
                                y < top + DrawnPicture::kHeight;
            const auto expected =
                drawn.Rgb(inside ? DrawnPicture::Colour(x - left, y - top) : std::uint8_t{0});
            const auto got = image.At(x, y);
            for (std::size_t c = 0; c < 3; ++c) {
                if (std::abs(got[c] - expected[c]) > 2 && ++wrong <= 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " component " << c << ": "
                                  << got[c] << " for " << expected[c];
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(TerminalVideo, InHalfBlocksThePictureTakesTheLargestWholeScaleThatFits) {
    struct Case {
        int columns, rows;
        int width, height; // the picture in cells
    };
    // 204 by 262 pixels, two a cell one above the other: in 80 by 25 six times smaller
    // (34 by 43, 21 rows of two); in 220 by 140 as it is; in 420 by 270 twice as large.
    for (const Case& c :
         {Case{80, 25, 34, 21}, Case{220, 140, 204, 131}, Case{420, 270, 408, 262}}) {
        SCOPED_TRACE(c.columns);
        DrawnPicture drawn({pc::GraphicsKind::HalfBlocks, 0, 0});
        drawn.screen.ResizeTerminal(c.columns, c.rows);
        drawn.video.Present();
        const std::string& shown = drawn.screen.GraphicsShown().back();
        int rows = 0;
        for (std::size_t at = shown.find("H"); at != std::string::npos;
             at = shown.find("H", at + 1)) {
            ++rows;
        }
        EXPECT_EQ(rows, c.height);
        const std::string first = "\x1b[" + std::to_string((c.rows - c.height) / 2 + 1) + ";" +
                                  std::to_string((c.columns - c.width) / 2 + 1) + "H";
        EXPECT_EQ(shown.rfind(first, 0), 0u) << shown.substr(0, 20);
    }
}

} // namespace
