#include "pc/video/TerminalVideo.h"

#include <algorithm>

namespace pc::video {

namespace {

// Where the terminal does not say its size in pixels, its cells count as a VGA's (8 by 16).
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

void PutWord(ModeInfoBlock& block, std::size_t at, std::uint16_t value) {
    block[at] = static_cast<std::uint8_t>(value & 0xFF);
    block[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

TerminalVideo::TerminalVideo(Screen& screen, Clock& clock)
    : screen_(screen), clock_(clock),
      dac_(TextModeDac()), frame_{kVesaWidth, kVesaHeight,
                                  std::vector<std::uint8_t>(static_cast<std::size_t>(kVesaWidth) *
                                                            kVesaHeight)} {}

void TerminalVideo::WaitRetrace() {
    // The next frame boundary: a retrace begins and ends within it.
    const std::uint64_t now = clock_.MonotonicMicros();
    clock_.WaitMicros((now / kRetraceMicros + 1) * kRetraceMicros - now);
}

void TerminalVideo::Write(const DacColours& colours) {
    dac_ = colours;
    if (!graphics_) {
        screen_.SetTextColours(TextColoursOf(dac_));
        screen_.Flush();
    }
}

void TerminalVideo::GetModeInfo(std::uint16_t mode, ModeInfoBlock& block) {
    if (mode != kVesaMode640x480x256 || screen_.Graphics().kind == GraphicsKind::None) {
        return;
    }
    block.fill(0);
    PutWord(block, kModeAttributes, 0x009B); // supported, colour, graphics, windowed
    block[2] = 0x07;                         // window A: exists, readable, writable
    PutWord(block, kWindowGranularity, kGranularityKb);
    PutWord(block, 6, 64);          // window size in KB
    PutWord(block, 8, 0xA000);      // window A segment
    PutWord(block, 16, kVesaWidth); // bytes a line
    PutWord(block, 18, kVesaWidth);
    PutWord(block, 20, kVesaHeight);
    block[25] = 8; // bits a pixel
    block[27] = 4; // packed pixels
}

void TerminalVideo::SetMode(std::uint16_t mode) {
    if (mode == kVesaMode640x480x256) {
        graphics_ = true;
        window_ = 0;
        std::fill(frame_.pixels.begin(), frame_.pixels.end(), std::uint8_t{0});
        drawnLeft_ = drawnTop_ = drawnRight_ = drawnBottom_ = 0;
        return;
    }
    graphics_ = false;
    dac_ = TextModeDac();
    screen_.SetTextColours(TextColoursOf(dac_));
    screen_.Invalidate();
}

void TerminalVideo::Store(std::uint16_t offset, std::uint8_t value) {
    const std::size_t address = std::size_t{window_} * kGranularityKb * 1024 + offset;
    if (graphics_ && address < frame_.pixels.size()) {
        frame_.pixels[address] = value;
        const int x = static_cast<int>(address % kVesaWidth);
        const int y = static_cast<int>(address / kVesaWidth);
        if (drawnRight_ <= drawnLeft_) {
            drawnLeft_ = x;
            drawnTop_ = y;
            drawnRight_ = x + 1;
            drawnBottom_ = y + 1;
        } else {
            drawnLeft_ = std::min(drawnLeft_, x);
            drawnTop_ = std::min(drawnTop_, y);
            drawnRight_ = std::max(drawnRight_, x + 1);
            drawnBottom_ = std::max(drawnBottom_, y + 1);
        }
    }
}

void TerminalVideo::Present() {
    const GraphicsSupport support = screen_.Graphics();
    const CellBuffer& cells = screen_.Buffer();
    // What was drawn, without the cleared margin around it: the picture itself.
    const IndexedFrame picture = drawnRight_ > drawnLeft_
                                     ? Cropped(frame_, drawnLeft_, drawnTop_,
                                               drawnRight_ - drawnLeft_, drawnBottom_ - drawnTop_)
                                     : frame_;
    switch (support.kind) {
    case GraphicsKind::None:
        return;
    case GraphicsKind::Sixel: {
        const int cellWidth =
            support.pixelWidth > 0 ? support.pixelWidth / std::max(cells.Width(), 1) : kCellWidth;
        const int cellHeight = support.pixelHeight > 0
                                   ? support.pixelHeight / std::max(cells.Height(), 1)
                                   : kCellHeight;
        // Keep off the last row: a picture that reaches it would scroll the screen.
        const int width = std::max(cellWidth * cells.Width(), 1);
        const int height = std::max(cellHeight * std::max(cells.Height() - 1, 1), 1);
        const IndexedFrame shown = ShrinkToFit(picture, width, height);
        // Centred by the cleared screen around it, from the top left corner: the same whether
        // the terminal places a picture at the cursor or, in its sixel display mode, there.
        screen_.ShowGraphics("\x1b[H" +
                             EncodeSixel(Placed(shown, width, height, (width - shown.width) / 2,
                                                (height - shown.height) / 2),
                                         dac_));
        return;
    }
    case GraphicsKind::HalfBlocks:
        screen_.ShowGraphics(EncodeHalfBlocks(picture, dac_, cells.Width(), cells.Height()));
        return;
    }
}

} // namespace pc::video
