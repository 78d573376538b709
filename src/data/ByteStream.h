#pragma once
// A source of bytes read one at a time, as the Intel HEX reader consumes a file. Once a read has
// failed (end of input or an error) the stream reports the failure and every later read fails.
// The stream counts the lines of its text as an editor numbers them, so that a message can name
// the line it is about.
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
        // A line ends with LF, CR LF or a lone CR; the byte after the end starts the next line.
        if (previous_ == '\n' || (previous_ == '\r' && byte != '\n')) {
            ++lineNumber_;
        }
        previous_ = byte;
        return true;
    }
    bool Failed() const { return failed_; }
    // The line the last byte read belongs to, counted from 1; a line end belongs to the line it
    // ends.
    std::size_t LineNumber() const { return lineNumber_; }

protected:
    // One byte from the source; false at its end or on an error.
    virtual bool ReadNext(std::uint8_t& byte) = 0;

private:
    bool failed_ = false;
    std::uint8_t previous_ = 0;
    std::size_t lineNumber_ = 1;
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
