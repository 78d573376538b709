#pragma once
// The working memory image of the chip's flash and the state that goes with it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace data {

inline constexpr std::size_t kWorkBufferSize = 16384;

struct WorkData {
    std::array<std::uint8_t, kWorkBufferSize> WorkBuffer{};
    bool DataLoaded = false;
    std::string SaveFileName;
    std::string BinFileName;
    std::string HexFileName;
};

} // namespace data
