#pragma once
// A 256-colour frame turned into what a terminal shows: sixel graphics (encoded by libsixel),
// or cells of the upper half block whose character and background colours are two pixels, one
// above the other, in 24-bit colour.
#include "pc/video/VgaColours.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pc::video {

struct IndexedFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // colour indices, row by row from the top
};

// The part of the frame from (left, top), width by height pixels.
IndexedFrame Cropped(const IndexedFrame& frame, int left, int top, int width, int height);

// The frame placed at (left, top) of a width by height frame of colour 0.
IndexedFrame Placed(const IndexedFrame& frame, int width, int height, int left, int top);

// The frame made smaller by whole pixels, nearest neighbour, to fit maxWidth by maxHeight with
// its proportions kept; a frame that fits is returned as it is.
IndexedFrame ShrinkToFit(const IndexedFrame& frame, int maxWidth, int maxHeight);

// Sixel graphics of the frame in the DAC's colours (a DCS ... ST string); empty if the encoder
// failed.
std::string EncodeSixel(const IndexedFrame& frame, const DacColours& dac);

// The frame at the largest whole scale that fits columns by rows cells (each cell two pixels
// high, a pixel about square): enlarged n times where it fits n times, else made n times
// smaller, every target pixel the average colour of the frame pixels it covers; centred, each
// row starting with a cursor position.
std::string EncodeHalfBlocks(const IndexedFrame& frame, const DacColours& dac, int columns,
                             int rows);

} // namespace pc::video
