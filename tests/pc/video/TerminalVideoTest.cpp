#include "pc/video/TerminalVideo.h"

#include "pc/clock/VirtualClock.h"
#include "pc/screen/MemoryScreen.h"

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

} // namespace
