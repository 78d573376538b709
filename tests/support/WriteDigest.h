#pragma once
// The port writes of a run as one number: every write's address and value, in order, folded
// into a 64-bit FNV-1a digest with their count. Two runs that write the same bytes to the same
// registers in the same order, whatever their times and reads, give the same digest.
#include <cstdint>
#include <cstdio>
#include <string>

namespace test_support {

class WriteDigest {
public:
    void Add(std::uint16_t address, std::uint8_t value) {
        for (const std::uint8_t byte : {static_cast<std::uint8_t>(address & 0xFF),
                                        static_cast<std::uint8_t>(address >> 8), value}) {
            hash_ = (hash_ ^ byte) * 0x100000001B3ull;
        }
        ++count_;
    }
    std::uint64_t Hash() const { return hash_; }
    std::uint64_t Count() const { return count_; }
    // "12345 writes, 0123456789ABCDEF", for a table of expected digests.
    std::string Text() const {
        char text[64];
        std::snprintf(text, sizeof text, "%llu writes, %016llX",
                      static_cast<unsigned long long>(count_),
                      static_cast<unsigned long long>(hash_));
        return text;
    }

private:
    std::uint64_t hash_ = 0xCBF29CE484222325ull;
    std::uint64_t count_ = 0;
};

} // namespace test_support
