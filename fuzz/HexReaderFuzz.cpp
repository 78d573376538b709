// Any bytes as an Intel HEX file: the reader must stay inside the image, give one of its
// results with a report that fits it, and whatever it accepts must survive a save and a new
// load unchanged.
#include "data/HexFile.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    auto image = std::make_unique<data::Image>();
    image->fill(0xFF);
    data::MemoryByteStream stream(std::span(bytes, size));
    data::HexLoadReport report;
    const std::uint8_t result = data::ReadHexRecords(stream, *image, report);
    if (result != data::kHexLoaded && result != data::kHexBadRecord &&
        result != data::kHexNoEndRecord) {
        std::abort();
    }
    // A refused line has a reason and a place in the input; no other result has either.
    const bool refused = result == data::kHexBadRecord;
    if (refused != (report.Fault != data::HexFault::None) ||
        refused != (report.LineNumber >= 1 && report.LineNumber <= size) ||
        report.DataEnd > data::kWorkBufferSize) {
        std::abort();
    }
    if (result == data::kHexLoaded) {
        const std::string saved = data::FormatHexFile(16384, *image);
        auto again = std::make_unique<data::Image>();
        data::MemoryByteStream savedStream(
            std::span(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size()));
        data::HexLoadReport againReport;
        if (data::ReadHexRecords(savedStream, *again, againReport) != data::kHexLoaded ||
            *again != *image) {
            std::abort();
        }
    }
    return 0;
}
