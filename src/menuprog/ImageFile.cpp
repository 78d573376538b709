#include "menuprog/ImageFile.h"

#include "pc/files/FileReplace.h"
#include "pc/files/RegularFile.h"

#include <string_view>

namespace menuprog {

ImageFileRead ReadImageFile(const std::string& name, ChipImage& image) {
    pc::RegularFile file(name);
    if (!file.IsOpen()) {
        return {file.Opened(), 0};
    }
    image.fill(0xFF);
    // The chip takes no more: a file of any size costs one read of 2048 bytes.
    file.ReadUpTo(image.data(), kChipSize);
    return {file.Reads(), file.Size()};
}

pc::FileResult WriteImageFile(const std::string& name, const ChipImage& image) {
    return pc::ReplaceFile(
        name, std::string_view(reinterpret_cast<const char*>(image.data()), kChipSize));
}

} // namespace menuprog
