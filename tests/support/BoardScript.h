#pragma once
// The chip's programming sequences as the board sees them: transfers of DataByte, ControlByte
// and PortLines, with the waits between them, written out from the board's tables. A test
// drives a board through whatever layer it checks (the board link, bare port writes) by
// giving the transfer, the two input reads and the waits.
#include <cstdint>
#include <vector>

namespace test_support {

class BoardScript {
public:
    virtual ~BoardScript() = default;

    void Send(std::uint8_t data, std::uint8_t control, std::uint8_t lines) {
        Transfer(data, control, lines);
        last_ = {data, control, lines};
    }

    void PowerOn() {
        Send(0, 0xA0, 12);
        WaitMicros(10'000);
        Send(0, 0xA0, 4);
        Send(0, 0xA0, 6);
    }
    void PowerOff() {
        Send(0, 0xA0, 6);
        Send(0, 0xA0, 14);
        Send(0, 0x20, 12);
    }
    // Both halves of P1 through the multiplexer, re-sending the last transfer.
    std::uint8_t ReadByte() {
        const Last l = last_;
        Send(l.data, l.control | 0x10, l.lines);
        const std::uint8_t high = Nibble();
        Send(l.data, l.control & 0xEF, l.lines);
        return static_cast<std::uint8_t>(high + (Nibble() >> 4));
    }
    // Powered up, count bytes of code from the first address, powered down.
    std::vector<std::uint8_t> ReadCode(std::size_t count) {
        std::vector<std::uint8_t> bytes;
        PowerOn();
        for (std::size_t i = 0; i < count; ++i) {
            Send(0, 0xAC, 6);
            bytes.push_back(ReadByte());
            Send(0, 0xEC, 6);
        }
        PowerOff();
        return bytes;
    }
    // Powered up, the bytes programmed from the first address, powered down.
    void Write(const std::vector<std::uint8_t>& bytes) {
        PowerOn();
        for (const std::uint8_t d : bytes) {
            Send(d, 0x8E, 2);
            Send(d, 0x8E, 0);
            PulseDelay();
            Send(d, 0x8E, 2);
            Send(d, 0xCE, 2);
            WaitMicros(2'000);
            while (!Ready()) {
                WaitMicros(10);
            }
        }
        PowerOff();
    }

protected:
    virtual void Transfer(std::uint8_t data, std::uint8_t control, std::uint8_t lines) = 0;
    // The multiplexer's four lines in bits 7-4.
    virtual std::uint8_t Nibble() = 0;
    // The chip's RDY/BSY line.
    virtual bool Ready() = 0;
    // The 100 us of a programming pulse.
    virtual void PulseDelay() = 0;
    virtual void WaitMicros(std::uint64_t micros) = 0;

private:
    struct Last {
        std::uint8_t data, control, lines;
    };
    Last last_{0, 0x20, 12};
};

} // namespace test_support
