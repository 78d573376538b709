#pragma once
// The working memory image of the chip's flash and the state that goes with it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace data {

inline constexpr std::size_t kWorkBufferSize = 16384;

// A whole image of the largest chip: byte n holds flash address n, 0xFF when erased.
using Image = std::array<std::uint8_t, kWorkBufferSize>;

struct WorkData {
    Image WorkBuffer{};
    bool DataLoaded = false;
    std::string SaveFileName;
    std::string BinFileName;
    std::string HexFileName;

    // The state at program start: no data, no names, every byte erased.
    void Erase() {
        SaveFileName.clear();
        BinFileName.clear();
        HexFileName.clear();
        DataLoaded = false;
        WorkBuffer.fill(0xFF);
    }
};

} // namespace data
