#pragma once
// Intel HEX records for tests, written independently of the code under test.
#include <cstdio>
#include <string>
#include <vector>

namespace test_support {

// One record with a correct checksum.
inline std::string Record(unsigned address, unsigned type, const std::vector<unsigned>& bytes) {
    unsigned sum = static_cast<unsigned>(bytes.size()) + (address >> 8) + (address & 0xFF) + type;
    char text[16];
    std::string line = ":";
    std::snprintf(text, sizeof text, "%02X%04X%02X", static_cast<unsigned>(bytes.size()), address,
                  type);
    line += text;
    for (const unsigned b : bytes) {
        std::snprintf(text, sizeof text, "%02X", b);
        line += text;
        sum += b;
    }
    std::snprintf(text, sizeof text, "%02X", (256 - sum % 256) % 256);
    return line + text;
}

} // namespace test_support
