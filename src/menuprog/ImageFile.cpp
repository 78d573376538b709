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
    // The rest is only counted, so that the menu can say how much of the file was left out.
    std::size_t size = count;
    if (count == image.size()) {
        char rest[4096];
        std::size_t got = 0;
        while ((got = std::fread(rest, 1, sizeof rest, file.get())) > 0) {
            size += got;
        }
    }
    return {std::ferror(file.get()) == 0, size};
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
