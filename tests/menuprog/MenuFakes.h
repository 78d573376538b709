#pragma once
// Test seams for the menu programmer: a port bus that records every access with its virtual
// time and answers status reads from a function, and a fresh working directory per test.
#include "pc/clock/Clock.h"
#include "pc/ports/PortBus.h"
#include "support/BoardStatus.h"
#include "support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace menuprog_test {

struct Access {
    bool write = true;
    std::uint16_t address = 0;
    std::uint8_t value = 0;
    std::uint64_t micros = 0;
    int stretch = 0; // the outermost timed stretch it came in (numbered from 1), or 0
    // The access itself, wherever it came.
    friend bool operator==(const Access& a, const Access& b) {
        return a.write == b.write && a.address == b.address && a.value == b.value &&
               a.micros == b.micros;
    }
};

class RecordingPorts : public pc::PortBus {
public:
    explicit RecordingPorts(pc::Clock& clock) : clock_(clock) {}

    // Answers reads of a status register; a ready chip with all data lines high by default.
    std::function<std::uint8_t(std::uint16_t)> status = [](std::uint16_t) {
        return test_support::StatusShowing(0xF, true);
    };

    void Out(std::uint16_t address, std::uint8_t value) override {
        log.push_back({true, address, value, clock_.MonotonicMicros()});
    }
    std::uint8_t In(std::uint16_t address) override {
        const std::uint8_t value = status(address);
        log.push_back({false, address, value, clock_.MonotonicMicros()});
        return value;
    }
    std::string PortFailure(std::uint16_t) override { return failure; }

    std::string failure; // what PortFailure reports

    // The writes only, as (address, value) pairs.
    std::vector<std::pair<std::uint16_t, std::uint8_t>> Writes() const {
        std::vector<std::pair<std::uint16_t, std::uint8_t>> writes;
        for (const Access& a : log) {
            if (a.write) {
                writes.emplace_back(a.address, a.value);
            }
        }
        return writes;
    }

    std::vector<Access> log;

private:
    pc::Clock& clock_;
};

// A fresh directory made the working directory for the life of the object.
class WorkingDirectory {
    test_support::TempDir directory_;
    test_support::CurrentDirectory current_{directory_.Path()}; // left before it is removed
};

inline void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& name) {
    return test_support::ReadAll(name);
}

} // namespace menuprog_test

namespace menuprog_test {

// A port access on the ISA or PCI bus takes about a microsecond; the pulses that are not
// timed (a lock bit, the stepped write with debug mode off) last only as long as their port
// writes, so the simulated board sees them that long.
inline constexpr std::uint64_t kPortAccessMicros = 1;

// Passes every access on to another bus (the simulated board) and records it, each taking
// kPortAccessMicros on the clock after it.
class TappedPorts : public pc::PortBus {
public:
    TappedPorts(pc::PortBus& inner, pc::Clock& clock) : inner_(inner), clock_(clock) {}

    void Out(std::uint16_t address, std::uint8_t value) override {
        log.push_back({true, address, value, clock_.MonotonicMicros(), Stretch()});
        inner_.Out(address, value);
        clock_.WaitMicros(kPortAccessMicros);
    }
    std::uint8_t In(std::uint16_t address) override {
        const std::uint8_t value = inner_.In(address);
        log.push_back({false, address, value, clock_.MonotonicMicros(), Stretch()});
        clock_.WaitMicros(kPortAccessMicros);
        return value;
    }
    void BeginTimedStretch() override {
        if (depth_++ == 0) {
            ++stretches_;
        }
    }
    void EndTimedStretch() override { --depth_; }

    std::vector<Access> log;

private:
    pc::PortBus& inner_;
    pc::Clock& clock_;
    int Stretch() const { return depth_ > 0 ? stretches_ : 0; }

    int depth_ = 0;
    int stretches_ = 0;
};

} // namespace menuprog_test
