// Any bytes as the simulated chip's file: a file the chip file does not take leaves the chip
// blank and says so; one it takes fills the chip with its bytes; and whatever chip a load gave
// comes back the same from its saved file.
#include "pc/clock/VirtualClock.h"
#include "sim/Chip.h"
#include "sim/ChipFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// One folder for the whole run, removed at its end.
struct Folder {
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "cipovar-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        path = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

struct Loaded {
    bool refused;
    std::vector<std::uint8_t> flash;
    bool lockBit1;
    bool lockBit2;
    int reports;
};

bool Blank(const Loaded& loaded) {
    return std::all_of(loaded.flash.begin(), loaded.flash.end(),
                       [](std::uint8_t byte) { return byte == 0xFF; }) &&
           !loaded.lockBit1 && !loaded.lockBit2;
}

std::string Content(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A run's claim, load and save of the chip file.
Loaded Load(const std::string& file, const sim::ChipModel& model) {
    int reports = 0;
    sim::ChipFile chipFile(file, model, [&reports](std::string_view) { ++reports; });
    pc::VirtualClock clock;
    const bool refused = !chipFile.Claim(clock).empty();
    sim::Chip chip(model, sim::SimOptions{});
    chipFile.Load(chip);
    // A refused file is never replaced; any other is.
    if (chipFile.Save(chip).Succeeded() == refused) {
        std::abort();
    }
    return {refused, chip.Flash(), chip.LockBit1(), chip.LockBit2(), reports};
}

} // namespace

// The first byte chooses the chip; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Folder folder;
    if (size == 0) {
        return 0;
    }
    const std::span<const sim::ChipModel> models = pc::ChipTypes();
    const sim::ChipModel& model = models[data[0] % models.size()];
    const std::string file = (folder.path / "chip.bin").string();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));

    const std::string written = Content(file);
    const Loaded first = Load(file, model);
    if (first.flash.size() != model.bytes || first.reports > 1 ||
        (first.reports == 1 && !Blank(first))) {
        std::abort();
    }
    if (first.refused) {
        // Said once, the chip blank, the file as it was.
        if (first.reports != 1 || Content(file) != written) {
            std::abort();
        }
        return 0;
    }
    // A file that was taken without a word holds the flash bytes at its end.
    if (first.reports == 0 && !written.empty() &&
        !std::equal(first.flash.begin(), first.flash.end(), data + size - model.bytes)) {
        std::abort();
    }
    // The saved file gives the same chip, without a word.
    const Loaded second = Load(file, model);
    if (second.refused || second.reports != 0 || second.flash != first.flash ||
        second.lockBit1 != first.lockBit1 || second.lockBit2 != first.lockBit2) {
        std::abort();
    }
    return 0;
}
