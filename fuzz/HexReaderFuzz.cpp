// Any bytes as an Intel HEX file: the reader must stay inside the image, give one of its
// results, and whatever it accepts must survive a save and a new load unchanged.
#include "data/HexFile.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    auto image = std::make_unique<data::Image>();
    image->fill(0xFF);
    data::MemoryByteStream stream(std::span(bytes, size));
    const std::uint8_t result = data::ReadHexRecords(stream, *image);
    if (result != data::kHexLoaded && result != data::kHexBadRecord &&
        result != data::kHexNoEndRecord) {
        std::abort();
    }
    if (result == data::kHexLoaded) {
        const std::string saved = data::FormatHexFile(16384, *image);
        auto again = std::make_unique<data::Image>();
        data::MemoryByteStream savedStream(
            std::span(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size()));
        if (data::ReadHexRecords(savedStream, *again) != data::kHexLoaded || *again != *image) {
            std::abort();
        }
    }
    return 0;
}
