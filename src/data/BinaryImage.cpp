#include "data/BinaryImage.h"

#include "data/FileReplace.h"
#include "data/ReadableFile.h"

#include <algorithm>
#include <string_view>

namespace data {

std::size_t ChipBytes(std::uint16_t LastAddress) {
    return std::min<std::size_t>(std::size_t{LastAddress} + 1, kWorkBufferSize);
}

bool CanOpenForReading(const std::string& Name) {
    return ReadableFile(Name).IsOpen();
}

BinLoadResult LoadBinFile(const std::string& Name, Image& WorkBuffer, std::uint16_t LastAddress) {
    BinLoadResult result;
    ReadableFile file(Name);
    if (!file.IsOpen()) {
        result.Error = file.Error();
        return result;
    }
    result.Opened = true;
    result.FileSize = file.Size();
    const std::size_t wanted = std::min(file.Size(), ChipBytes(LastAddress));
    result.Count = file.ReadUpTo(WorkBuffer.data(), wanted);
    result.Complete = result.Count == wanted;
    result.Error = file.Error();
    return result;
}

bool SaveBinFile(const std::string& Name, const Image& WorkBuffer, std::uint16_t LastAddress) {
    const std::string_view bytes(reinterpret_cast<const char*>(WorkBuffer.data()),
                                 ChipBytes(LastAddress));
    return ReplaceFile(Name, bytes);
}

} // namespace data
