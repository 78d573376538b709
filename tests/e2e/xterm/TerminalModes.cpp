// Asks the terminal on standard input and output for the state of the modes the programs change
// (DECRQM) and writes the answers to the file named by its argument, one "mode=state" a line
// (1 set, 2 reset, 0 not known to the terminal; "?" when no answer came). Run in xterm before
// and after a program, it shows whether the program gave the user's modes back.
#include <cstdio>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Meta and Alt send Esc, the alternate screen, mouse reports, autowrap, the cursor.
constexpr int kModes[] = {1036, 1039, 1049, 1000, 1002, 1006, 7, 25};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: terminal_modes FILE\n");
        return 2;
    }
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) {
        std::perror("terminal_modes");
        return 1;
    }
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    std::string query;
    for (const int mode : kModes) {
        query += "\x1b[?" + std::to_string(mode) + "$p";
    }
    (void)!::write(STDOUT_FILENO, query.data(), query.size());
    // Every answer ends in "$y"; wait a second at most for all of them.
    std::string answers;
    std::size_t count = 0;
    for (pollfd in{STDIN_FILENO, POLLIN, 0};
         count < std::size(kModes) && ::poll(&in, 1, 1000) > 0;) {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        answers.append(buffer, static_cast<std::size_t>(n));
        count = 0;
        for (std::size_t at = answers.find("$y"); at != std::string::npos;
             at = answers.find("$y", at + 2)) {
            ++count;
        }
    }
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    for (const int mode : kModes) {
        const std::string lead = "\x1b[?" + std::to_string(mode) + ";";
        const std::size_t at = answers.find(lead);
        const char state = at == std::string::npos ? '?' : answers[at + lead.size()];
        std::fprintf(out, "%d=%c\n", mode, state);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
