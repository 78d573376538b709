#include "pc/screen/Terminfo.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace pc {

namespace {

constexpr int kLegacyMagic = 0432;        // numbers of 16 bits
constexpr int kExtendedMagic = 01036;     // numbers of 32 bits
constexpr std::size_t kColoursIndex = 13; // the numbers' order: cols, it, lines, ..., colors
constexpr std::size_t kLargestEntry = 1 << 16;

const char* const kSystemFolders[] = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};

int Short(const std::string& bytes, std::size_t at) {
    const auto low = static_cast<std::uint8_t>(bytes[at]);
    const auto high = static_cast<std::uint8_t>(bytes[at + 1]);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

std::int32_t Long(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    }
    return static_cast<std::int32_t>(value);
}

bool ReadSmallFile(const std::string& path, std::string& bytes) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return bytes.size() <= kLargestEntry;
}

} // namespace

std::vector<std::string> TerminfoFolders(const char* terminfo, const char* home,
                                         const char* terminfoDirs) {
    std::vector<std::string> folders;
    if (terminfo != nullptr && terminfo[0] != '\0') {
        folders.emplace_back(terminfo);
    }
    if (home != nullptr && home[0] != '\0') {
        folders.push_back(std::string(home) + "/.terminfo");
    }
    const auto addSystem = [&folders] {
        folders.insert(folders.end(), std::begin(kSystemFolders), std::end(kSystemFolders));
    };
    if (terminfoDirs != nullptr && terminfoDirs[0] != '\0') {
        const std::string dirs = terminfoDirs;
        std::size_t from = 0;
        while (from <= dirs.size()) {
            const std::size_t to = std::min(dirs.find(':', from), dirs.size());
            if (to == from) {
                addSystem();
            } else {
                folders.push_back(dirs.substr(from, to - from));
            }
            from = to + 1;
        }
    }
    addSystem();
    return folders;
}

int ColoursOfCompiledEntry(const std::string& bytes) {
    if (bytes.size() < 12) {
        return 0;
    }
    const int magic = Short(bytes, 0);
    if (magic != kLegacyMagic && magic != kExtendedMagic) {
        return 0;
    }
    const int namesSize = Short(bytes, 2);
    const int booleans = Short(bytes, 4);
    const int numbers = Short(bytes, 6);
    if (namesSize < 0 || booleans < 0 || numbers < 0 ||
        static_cast<std::size_t>(numbers) <= kColoursIndex) {
        return 0;
    }
    std::size_t at = 12 + static_cast<std::size_t>(namesSize) + static_cast<std::size_t>(booleans);
    at += at % 2; // the numbers start on an even byte
    const std::size_t width = magic == kLegacyMagic ? 2 : 4;
    at += kColoursIndex * width;
    if (at + width > bytes.size()) {
        return 0;
    }
    const std::int32_t colours = width == 2 ? Short(bytes, at) : Long(bytes, at);
    return colours > 0 ? static_cast<int>(colours) : 0;
}

int TerminfoColours(const std::string& term, const std::vector<std::string>& folders) {
    if (term.empty() || term.find('/') != std::string::npos || term[0] == '.') {
        return 0;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    const auto first = static_cast<unsigned char>(term[0]);
    const std::string letter(1, term[0]);
    const std::string hex = {kHex[first >> 4], kHex[first & 0x0F]};
    for (const std::string& folder : folders) {
        for (const std::string& sub : {letter, hex}) {
            std::string bytes;
            if (ReadSmallFile(folder + "/" + sub + "/" + term, bytes)) {
                return ColoursOfCompiledEntry(bytes);
            }
        }
    }
    return 0;
}

} // namespace pc
