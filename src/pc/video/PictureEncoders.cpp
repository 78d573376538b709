#include "pc/video/PictureEncoders.h"

#include "pc/screen/FrameEncoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <sixel.h>

namespace pc::video {

namespace {

using Rgb = std::array<std::uint8_t, 3>;

int WriteToString(char* data, int size, void* target) {
    static_cast<std::string*>(target)->append(data, static_cast<std::size_t>(size));
    return size;
}

} // namespace

IndexedFrame Cropped(const IndexedFrame& frame, int left, int top, int width, int height) {
    IndexedFrame part{width, height, {}};
    part.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = top; y < top + height; ++y) {
        const auto row = frame.pixels.begin() + static_cast<long>(y) * frame.width + left;
        part.pixels.insert(part.pixels.end(), row, row + width);
    }
    return part;
}

IndexedFrame Placed(const IndexedFrame& frame, int width, int height, int left, int top) {
    IndexedFrame whole{width, height,
                       std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < frame.height; ++y) {
        std::copy_n(frame.pixels.begin() + static_cast<long>(y) * frame.width, frame.width,
                    whole.pixels.begin() + static_cast<long>(top + y) * width + left);
    }
    return whole;
}

IndexedFrame ShrinkToFit(const IndexedFrame& frame, int maxWidth, int maxHeight) {
    if (frame.width <= maxWidth && frame.height <= maxHeight) {
        return frame;
    }
    // The larger of the two reductions, as a fraction num/den with den the frame's side.
    const bool byWidth =
        static_cast<long>(maxWidth) * frame.height <= static_cast<long>(maxHeight) * frame.width;
    const int width = std::max(1, byWidth ? maxWidth : frame.width * maxHeight / frame.height);
    const int height = std::max(1, byWidth ? frame.height * maxWidth / frame.width : maxHeight);
    IndexedFrame small{width, height,
                       std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        const int sourceY = y * frame.height / height;
        for (int x = 0; x < width; ++x) {
            const int sourceX = x * frame.width / width;
            small.pixels[static_cast<std::size_t>(y) * width + x] =
                frame.pixels[static_cast<std::size_t>(sourceY) * frame.width + sourceX];
        }
    }
    return small;
}

std::string EncodeSixel(const IndexedFrame& frame, const DacColours& dac) {
    std::string out;
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    if (SIXEL_FAILED(sixel_output_new(&output, WriteToString, &out, nullptr))) {
        return {};
    }
    if (SIXEL_FAILED(sixel_dither_new(&dither, static_cast<int>(kDacEntries), nullptr))) {
        sixel_output_unref(output);
        return {};
    }
    std::array<unsigned char, kDacEntries * 3> palette{};
    std::transform(dac.begin(), dac.end(), palette.begin(), EightBit);
    sixel_dither_set_palette(dither, palette.data());
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    // The encoder only reads the pixels; its interface is not const.
    std::vector<unsigned char> pixels(frame.pixels.begin(), frame.pixels.end());
    const SIXELSTATUS status =
        sixel_encode(pixels.data(), frame.width, frame.height, 8, dither, output);
    sixel_dither_unref(dither);
    sixel_output_unref(output);
    return SIXEL_FAILED(status) ? std::string{} : out;
}

std::string EncodeHalfBlocks(const IndexedFrame& frame, const DacColours& dac, int columns,
                             int rows) {
    if (columns <= 0 || rows <= 0 || frame.width <= 0 || frame.height <= 0) {
        return {};
    }
    // Target size in half-cell pixels: the frame times a whole number, or divided by one.
    const int across = columns / frame.width;
    const int down = rows * 2 / frame.height;
    int width = 0;
    int height = 0;
    if (across >= 1 && down >= 1) {
        const int times = std::min(across, down);
        width = frame.width * times;
        height = frame.height * times;
    } else {
        const int divisor = std::max((frame.width + columns - 1) / columns,
                                     (frame.height + rows * 2 - 1) / (rows * 2));
        width = std::max(1, frame.width / divisor);
        height = std::max(1, frame.height / divisor);
    }
    height = std::max(2, height - height % 2);
    const int left = (columns - width) / 2;
    const int top = (rows - height / 2) / 2;

    // The average colour of the frame pixels under target pixel (x, y).
    auto sample = [&](int x, int y) {
        const int x0 = x * frame.width / width;
        const int x1 = std::max(x0 + 1, (x + 1) * frame.width / width);
        const int y0 = y * frame.height / height;
        const int y1 = std::max(y0 + 1, (y + 1) * frame.height / height);
        std::array<int, 3> sum{};
        for (int sy = y0; sy < y1; ++sy) {
            for (int sx = x0; sx < x1; ++sx) {
                const std::size_t index =
                    frame.pixels[static_cast<std::size_t>(sy) * frame.width + sx];
                for (std::size_t c = 0; c < 3; ++c) {
                    sum[c] += EightBit(dac[index * 3 + c]);
                }
            }
        }
        const int count = (x1 - x0) * (y1 - y0);
        return Rgb{static_cast<std::uint8_t>((sum[0] + count / 2) / count),
                   static_cast<std::uint8_t>((sum[1] + count / 2) / count),
                   static_cast<std::uint8_t>((sum[2] + count / 2) / count)};
    };

    std::string out;
    std::optional<Rgb> foreground;
    std::optional<Rgb> background;
    for (int row = 0; row < height / 2; ++row) {
        out += "\x1b[";
        AppendNumber(out, top + row + 1);
        out += ';';
        AppendNumber(out, left + 1);
        out += 'H';
        for (int x = 0; x < width; ++x) {
            const Rgb upper = sample(x, row * 2);
            const Rgb lower = sample(x, row * 2 + 1);
            if (foreground != upper || background != lower) {
                out += "\x1b[0";
                AppendRgb(out, ";38;2", upper);
                AppendRgb(out, ";48;2", lower);
                out += 'm';
                foreground = upper;
                background = lower;
            }
            out += "\u2580";
        }
    }
    out += "\x1b[0m";
    return out;
}

} // namespace pc::video
