#include "data/BinaryImage.h"

#include "pc/files/FileReplace.h"
#include "pc/files/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace data {

std::size_t ChipBytes(std::uint16_t LastAddress) {
    return std::min<std::size_t>(std::size_t{LastAddress} + 1, kWorkBufferSize);
}

pc::FileResult LoadBinFile(const std::string& Name, Image& WorkBuffer, std::uint16_t LastAddress,
                           BinLoadReport& Report) {
    Report = {};
    pc::RegularFile file(Name);
    if (!file.IsOpen()) {
        return file.Opened();
    }
    Report.FileSize = file.Size();
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uintmax_t>(file.Size(), ChipBytes(LastAddress)));
    Report.Count = file.ReadUpTo(WorkBuffer.data(), wanted);
    if (file.Reads().Failed()) {
        return file.Reads();
    }
    return Report.Count == wanted ? pc::FileResult::Success() : pc::FileResult::Failure(ENODATA);
}

pc::FileResult SaveBinFile(const std::string& Name, const Image& WorkBuffer,
                           std::uint16_t LastAddress) {
    const std::string_view bytes(reinterpret_cast<const char*>(WorkBuffer.data()),
                                 ChipBytes(LastAddress));
    return pc::ReplaceFile(Name, bytes);
}

} // namespace data
