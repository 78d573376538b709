#include "menuprog/ImageFile.h"

#include "menuprog/OpenFile.h"

#include <cstdio>

namespace menuprog {

ImageFileRead ReadImageFile(const std::string& name, ChipImage& image) {
    File file(std::fopen(name.c_str(), "rb"));
    if (file == nullptr) {
        return {};
    }
    image.fill(0xFF);
    std::size_t count = 0;
    int c = 0;
    while (count < image.size() && (c = std::fgetc(file.get())) != EOF) {
        image[count++] = static_cast<std::uint8_t>(c);
    }
    const bool longer = count == image.size() && std::fgetc(file.get()) != EOF;
    return {std::ferror(file.get()) == 0, longer};
}

bool WriteImageFile(const std::string& name, const ChipImage& image) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(image.data(), 1, kChipSize, file) == kChipSize;
    return std::fclose(file) == 0 && written;
}

} // namespace menuprog
