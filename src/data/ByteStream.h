#pragma once
// A source of bytes read one at a time, as the Intel HEX reader consumes a file. Once a read has
// failed (end of input or an error) the stream reports the failure and every later read fails.
#include <cstddef>
#include <cstdint>
#include <span>

namespace data {

class ByteStream {
public:
    virtual ~ByteStream() = default;
    bool Read(std::uint8_t& byte) {
        if (failed_ || !ReadNext(byte)) {
            failed_ = true;
            return false;
        }
        return true;
    }
    bool Failed() const { return failed_; }

protected:
    // One byte from the source; false at its end or on an error.
    virtual bool ReadNext(std::uint8_t& byte) = 0;

private:
    bool failed_ = false;
};

// Reads an open file descriptor (not owned) through a small buffer.
class FdByteStream : public ByteStream {
public:
    explicit FdByteStream(int fd) : fd_(fd) {}

protected:
    bool ReadNext(std::uint8_t& byte) override;

private:
    int fd_;
    std::uint8_t buffer_[4096]{};
    std::size_t filled_ = 0;
    std::size_t next_ = 0;
};

// Reads bytes held in memory (not owned).
class MemoryByteStream : public ByteStream {
public:
    explicit MemoryByteStream(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

protected:
    bool ReadNext(std::uint8_t& byte) override {
        if (next_ >= bytes_.size()) {
            return false;
        }
        byte = bytes_[next_++];
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t next_ = 0;
};

} // namespace data
