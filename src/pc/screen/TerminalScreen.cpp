#include "pc/screen/TerminalScreen.h"

#include "pc/screen/Terminfo.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace pc {

namespace {

constexpr int kFallbackWidth = 80;
constexpr int kFallbackHeight = 25;

const char* Env(const char* name) {
    return std::getenv(name);
}

// Microseconds on the steady clock, the time base of the terminal's input handling.
std::uint64_t SteadyMicros() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

TerminalOptions TerminalOptions::FromEnvironment() {
    TerminalOptions options;
    const char* term = Env("TERM");
    options.xterm =
        Env("XTERM_VERSION") != nullptr && Env("TMUX") == nullptr && Env("STY") == nullptr;
    const int terminfoColours =
        term == nullptr ? 0
                        : TerminfoColours(term, TerminfoFolders(Env("TERMINFO"), Env("HOME"),
                                                                Env("TERMINFO_DIRS")));
    options.colours = ColourModeFromEnvironment(term, Env("COLORTERM"), Env("NO_COLOR"),
                                                options.xterm, terminfoColours);
    options.askColours = options.colours == ColourMode::Ansi16;
    options.charset = CharsetFromEnvironment();
    options.linuxConsole = term != nullptr && std::string_view(term).substr(0, 5) == "linux";
    if (const char* delay = Env("ESCDELAY"); delay != nullptr && delay[0] != '\0') {
        options.escapeDelayMillis = std::clamp(std::atoi(delay), 10, 2000);
    }
    options.canResize = options.xterm;
    return options;
}

std::unique_ptr<TerminalScreen> TerminalScreen::Open(std::string& error) {
    return Open(STDIN_FILENO, STDOUT_FILENO, TerminalOptions::FromEnvironment(), error);
}

std::unique_ptr<TerminalScreen>
TerminalScreen::Open(int inFd, int outFd, const TerminalOptions& options, std::string& error) {
    auto session = TerminalSession::Start(inFd, outFd, options.session, error);
    if (!session) {
        return nullptr;
    }
    std::unique_ptr<TerminalScreen> screen(
        new TerminalScreen(std::move(session), inFd, outFd, options));
    if (options.askColours && options.colours == ColourMode::Ansi16) {
        screen->AskColours();
    }
    return screen;
}

TerminalScreen::TerminalScreen(std::unique_ptr<TerminalSession> session, int inFd, int outFd,
                               const TerminalOptions& options)
    : session_(std::move(session)), inFd_(inFd), outFd_(outFd), options_(options),
      encoder_(options.colours, !options.linuxConsole, options.charset),
      decoder_(options.linuxConsole), mouse_(options.mouse) {
    int width = kFallbackWidth;
    int height = kFallbackHeight;
    ReadSize(width, height);
    buffer_.Resize(width, height);
}

TerminalScreen::~TerminalScreen() = default;

int TerminalRows(int fd) {
    winsize size{};
    return ::ioctl(fd, TIOCGWINSZ, &size) == 0 ? size.ws_row : 0;
}

bool TerminalScreen::ReadSize(int& width, int& height) const {
    winsize size{};
    if (::ioctl(outFd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return false;
    }
    width = size.ws_col;
    height = size.ws_row;
    return true;
}

void TerminalScreen::ApplySize() {
    int width = buffer_.Width();
    int height = buffer_.Height();
    if (ReadSize(width, height)) {
        buffer_.Resize(width, height);
    }
    encoder_.Invalidate();
}

void TerminalScreen::Write(const std::string& bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(outFd_, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN) {
                pollfd out{outFd_, POLLOUT, 0};
                ::poll(&out, 1, 100);
                continue;
            }
            if (outputError_ == 0) {
                outputError_ = errno;
            }
            return; // the terminal is gone; nothing more to show
        }
        data += written;
        left -= static_cast<std::size_t>(written);
        bytesWritten_ += static_cast<std::uint64_t>(written);
    }
}

void TerminalScreen::TakeWakeups() {
    const TerminalSession::Wakeups wakeups = session_->TakeWakeups();
    if (wakeups.resized || wakeups.resumed) {
        // After a stop the terminal was someone else's: draw it all again, as after a resize.
        ApplySize();
        resizePending_ = true;
    }
}

void TerminalScreen::Flush() {
    TakeWakeups();
    output_.clear();
    if (sixelDisplayMode_) {
        output_ += kSixelDisplayModeBack;
        sixelDisplayMode_ = false;
        UpdateClosing();
    }
    const bool shapeChangedBefore = encoder_.CursorShapeChanged();
    encoder_.Encode(buffer_, cursorX_, cursorY_, cursorVisible_, output_);
    if (encoder_.CursorShapeChanged() && !shapeChangedBefore) {
        UpdateClosing();
    }
    if (bellPending_) {
        output_ += '\a';
        bellPending_ = false;
    }
    Write(output_);
}

void TerminalScreen::UpdateClosing() {
    std::string extra;
    if (originalRows_ != 0) {
        extra += "\x1b[8;" + std::to_string(originalRows_) + ";" +
                 std::to_string(originalColumns_) + "t";
    }
    if (encoder_.CursorShapeChanged()) {
        extra += "\x1b[0 q"; // the user's own cursor shape again
    }
    if (sixelDisplayMode_) {
        extra += kSixelDisplayModeBack;
    }
    if (encoder_.UsesPalette()) {
        extra += kPaletteGivenBack;
    }
    session_->SetExtraClosing(extra);
}

void TerminalScreen::SetCursor(int x, int y, bool visible) {
    cursorX_ = x;
    cursorY_ = y;
    cursorVisible_ = visible;
}

void TerminalScreen::Queue(const std::vector<DecodedInput>& decoded, std::uint64_t now) {
    std::vector<InputEvent> mouseEvents;
    for (const DecodedInput& input : decoded) {
        if (input.kind == DecodedInput::Kind::Key) {
            queue_.push_back(KeyEvent(input));
            continue;
        }
        if (input.kind == DecodedInput::Kind::Focus) {
            InputEvent focus;
            focus.kind = InputKind::FocusChanged;
            queue_.push_back(focus);
            continue;
        }
        MouseReport report = input.mouse;
        report.x = std::clamp(report.x, 0, std::max(buffer_.Width() - 1, 0));
        report.y = std::clamp(report.y, 0, std::max(buffer_.Height() - 1, 0));
        mouseEvents.clear();
        mouse_.Report(report, now, mouseEvents);
        queue_.insert(queue_.end(), mouseEvents.begin(), mouseEvents.end());
    }
}

void TerminalScreen::ReadInput(std::uint64_t now) {
    char bytes[4096];
    const ssize_t count = ::read(inFd_, bytes, sizeof bytes);
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
        inputOpen_ = false; // hung up: stop watching it, or poll would never wait again
        return;
    }
    if (count < 0) {
        return;
    }
    std::vector<DecodedInput> decoded;
    decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(count)), decoded);
    if (decoder_.Pending()) {
        escapeDeadline_ = now + static_cast<std::uint64_t>(options_.escapeDelayMillis) * 1000u;
    }
    Queue(decoded, now);
}

std::optional<InputEvent> TerminalScreen::Poll(int timeoutMillis) {
    const std::uint64_t start = SteadyMicros();
    const std::uint64_t deadline =
        start + static_cast<std::uint64_t>(std::max(timeoutMillis, 0)) * 1000u;
    for (;;) {
        if (!queue_.empty()) {
            const InputEvent event = queue_.front();
            queue_.pop_front();
            return event;
        }
        TakeWakeups();
        if (resizePending_) {
            resizePending_ = false;
            InputEvent event;
            event.kind = InputKind::Resize;
            event.x = buffer_.Width();
            event.y = buffer_.Height();
            queue_.push_back(event);
            continue;
        }
        const std::uint64_t now = SteadyMicros();
        std::vector<InputEvent> autoEvents;
        mouse_.Tick(now, autoEvents);
        if (!autoEvents.empty()) {
            queue_.insert(queue_.end(), autoEvents.begin(), autoEvents.end());
            continue;
        }
        if (decoder_.Pending() && now >= escapeDeadline_) {
            std::vector<DecodedInput> decoded;
            decoder_.Timeout(decoded);
            Queue(decoded, now);
            continue;
        }
        const bool expired = timeoutMillis >= 0 && now >= deadline;
        // Wait until the caller's deadline, the Esc timeout or the next auto event.
        std::int64_t waitMicros =
            timeoutMillis < 0 ? -1 : static_cast<std::int64_t>(deadline - now);
        auto shorten = [&waitMicros, now](std::uint64_t when) {
            const auto until = static_cast<std::int64_t>(when > now ? when - now : 0);
            waitMicros = waitMicros < 0 ? until : std::min(waitMicros, until);
        };
        if (decoder_.Pending()) {
            shorten(escapeDeadline_);
        }
        if (const auto due = mouse_.NextAutoDue()) {
            shorten(*due);
        }
        int waitMillis = waitMicros < 0 ? -1 : static_cast<int>((waitMicros + 999) / 1000);
        if (expired) {
            waitMillis = 0;
        }
        pollfd fds[2] = {{inputOpen_ ? inFd_ : -1, POLLIN, 0}, {session_->WakeFd(), POLLIN, 0}};
        const int ready = ::poll(fds, 2, waitMillis);
        bool anything = false;
        if (ready > 0) {
            if ((fds[0].revents & POLLIN) != 0) {
                ReadInput(SteadyMicros());
                anything = true;
            } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
                inputOpen_ = false;
            }
            anything = anything || (fds[1].revents & POLLIN) != 0;
        }
        if (expired && !anything && queue_.empty()) {
            return std::nullopt;
        }
        if (!inputOpen_ && timeoutMillis < 0 && !decoder_.Pending() && !mouse_.NextAutoDue() &&
            queue_.empty() && !anything) {
            return std::nullopt; // nothing can ever come; do not wait forever
        }
    }
}

void TerminalScreen::DiscardInput() {
    // What the terminal holds, a sequence begun, and what was decoded but not taken; a new
    // size still counts.
    ::tcflush(inFd_, TCIFLUSH);
    std::vector<DecodedInput> begun;
    decoder_.Timeout(begun);
    std::erase_if(queue_, [](const InputEvent& event) { return event.kind != InputKind::Resize; });
}

TerminalScreen::Answers TerminalScreen::AskTerminal(const std::string& query,
                                                    const std::string& lead) {
    Write(query + "\x1b[c");
    // The attributes' answer is ESC [ ? Ps ; Ps ... c.
    std::string received;
    std::size_t answerStart = std::string::npos;
    std::size_t answerEnd = std::string::npos;
    const std::uint64_t deadline = SteadyMicros() + 500000;
    while (answerEnd == std::string::npos && inputOpen_) {
        // Past the deadline what has come is still read (a busy machine may have kept the
        // program from looking in time); only waiting ends.
        const std::uint64_t now = SteadyMicros();
        const int wait = now >= deadline ? 0 : static_cast<int>((deadline - now + 999) / 1000);
        pollfd in{inFd_, POLLIN, 0};
        if (::poll(&in, 1, wait) <= 0) {
            if (wait == 0) {
                break;
            }
            continue;
        }
        char bytes[256];
        const ssize_t count = ::read(inFd_, bytes, sizeof bytes);
        if (count <= 0) {
            if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
                inputOpen_ = false;
            }
            continue;
        }
        received.append(bytes, static_cast<std::size_t>(count));
        answerStart = received.find("\x1b[?");
        if (answerStart != std::string::npos) {
            answerEnd = received.find('c', answerStart);
        }
        if (wait == 0) {
            break; // one look past the deadline, however much more keeps coming
        }
    }
    Answers answers;
    std::string other = received;
    if (answerEnd != std::string::npos) {
        answers.attributes = received.substr(answerStart + 3, answerEnd - answerStart - 3);
        other = received.substr(0, answerStart) + received.substr(answerEnd + 1);
    }
    if (const std::size_t at = lead.empty() ? std::string::npos : other.find(lead);
        at != std::string::npos) {
        const std::size_t end = other.find_first_of("\a\x1b", at + lead.size());
        if (end != std::string::npos) {
            answers.replied = true;
            answers.reply = other.substr(at + lead.size(), end - at - lead.size());
            // BEL, or ESC \ (ST).
            const std::size_t stop = other[end] == '\a' ? end + 1 : std::min(end + 2, other.size());
            other.erase(at, stop - at);
        }
    }
    if (!other.empty()) {
        std::vector<DecodedInput> decoded;
        decoder_.Feed(other, decoded);
        Queue(decoded, SteadyMicros());
    }
    return answers;
}

bool TerminalScreen::AskSixel() {
    // Attribute 4 means sixel graphics.
    const std::string params = AskTerminal("", "").attributes;
    bool sixel = false;
    std::size_t from = 0;
    while (from <= params.size()) {
        const std::size_t to = std::min(params.find(';', from), params.size());
        sixel = sixel || params.substr(from, to - from) == "4";
        from = to + 1;
    }
    return sixel;
}

void TerminalScreen::AskColours() {
    if (AskTerminal("\x1b]4;255;?\x1b\\", "\x1b]4;255;").replied) {
        options_.colours = ColourMode::Ansi256;
        encoder_.SetMode(ColourMode::Ansi256);
    }
}

bool TerminalScreen::UseTerminalPalette() {
    if (!TrueColour()) {
        return false;
    }
    if (!palette_) {
        // A terminal that takes palette changes tells its colour 0 when asked.
        palette_ = AskTerminal("\x1b]4;0;?\x1b\\", "\x1b]4;0;").replied;
        if (*palette_) {
            encoder_.UsePalette();
            UpdateClosing();
        }
    }
    return *palette_;
}

GraphicsSupport TerminalScreen::Graphics() {
    if (!sixel_) {
        sixel_ = AskSixel();
    }
    GraphicsSupport support;
    if (*sixel_) {
        support.kind = GraphicsKind::Sixel;
    } else if (TrueColour() && options_.charset == TerminalCharset::Utf8) {
        support.kind = GraphicsKind::HalfBlocks;
    }
    winsize size{};
    if (::ioctl(outFd_, TIOCGWINSZ, &size) == 0) {
        support.pixelWidth = size.ws_xpixel;
        support.pixelHeight = size.ws_ypixel;
    }
    return support;
}

void TerminalScreen::ShowGraphics(const std::string& encoded) {
    std::string out = "\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
    if (options_.xterm && sixel_.value_or(false) && !sixelDisplayMode_) {
        // xterm's sixel display mode while a picture is shown, so that it never scrolls the
        // screen; the user's own setting is saved and comes back with the text.
        out += kSixelDisplayModeSet;
        sixelDisplayMode_ = true;
        UpdateClosing();
    }
    Write(out + encoded);
    encoder_.Invalidate();
}

int TerminalScreen::RequestRows(int rows) {
    if (rows <= 0 || rows == buffer_.Height() || !options_.canResize) {
        return buffer_.Height();
    }
    if (originalRows_ == 0) {
        originalRows_ = buffer_.Height();
        originalColumns_ = buffer_.Width();
        UpdateClosing();
    }
    Write("\x1b[8;" + std::to_string(rows) + ";" + std::to_string(buffer_.Width()) + "t");
    // The terminal answers with a size change, or not at all: wait a little for it.
    const std::uint64_t deadline = SteadyMicros() + 500000;
    for (std::uint64_t now = SteadyMicros(); now < deadline; now = SteadyMicros()) {
        pollfd wake{session_->WakeFd(), POLLIN, 0};
        ::poll(&wake, 1, static_cast<int>((deadline - now + 999) / 1000));
        const TerminalSession::Wakeups wakeups = session_->TakeWakeups();
        if (wakeups.resized || wakeups.resumed) {
            ApplySize();
            break;
        }
    }
    return buffer_.Height();
}

} // namespace pc
