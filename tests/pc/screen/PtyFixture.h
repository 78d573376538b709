#pragma once
// A pseudo terminal whose far end a test reads and writes, as a terminal emulator would.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace screen_test {

class Pty {
public:
    explicit Pty(int columns = 80, int rows = 25) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
            throw std::runtime_error("openpty failed");
        }
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~Pty() {
        ::close(master_);
        ::close(slave_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int Slave() const { return slave_; }
    termios Settings() const {
        termios t{};
        ::tcgetattr(slave_, &t);
        return t;
    }
    // Everything the program wrote so far.
    std::string Output() const {
        std::string out;
        char chunk[4096];
        ssize_t n = 0;
        while ((n = ::read(master_, chunk, sizeof chunk)) > 0) {
            out.append(chunk, static_cast<std::size_t>(n));
        }
        return out;
    }
    // Waits (at most timeoutMillis) until the program has written at least count more bytes.
    std::string ReadAtLeast(std::size_t count, int timeoutMillis = 10000) const {
        std::string out = Output();
        while (out.size() < count) {
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, timeoutMillis) <= 0) {
                break;
            }
            out += Output();
        }
        return out;
    }
    // What the user types.
    void Type(const std::string& bytes) const {
        if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            throw std::runtime_error("write to pty failed");
        }
    }
    void SetSize(int columns, int rows) const {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(columns);
        size.ws_row = static_cast<unsigned short>(rows);
        ::ioctl(master_, TIOCSWINSZ, &size);
    }

private:
    int master_ = -1;
    int slave_ = -1;
};

inline bool SameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

} // namespace screen_test
