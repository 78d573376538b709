// What a flush costs on the terminal: time to draw and send a full screen after every cell
// changed (80x25 and 200x60), and the bytes sent for one changed cell, in each colour mode.
// The bytes go to /dev/null through write(2), so the figures include the system call but not
// the terminal emulator's own drawing.
#include "pc/screen/FrameEncoder.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

class NullSink {
public:
    NullSink() : fd_(::open("/dev/null", O_WRONLY | O_CLOEXEC)) {}
    ~NullSink() { ::close(fd_); }
    void Write(const std::string& bytes) const {
        benchmark::DoNotOptimize(::write(fd_, bytes.data(), bytes.size()));
    }

private:
    int fd_;
};

// Every cell differs from the last frame: glyph and colours both change, as when a full-screen
// dialog replaces the desktop.
void Draw(pc::CellBuffer& frame, int round) {
    const char32_t glyphs[] = {U'\u2591', U'A', U'\u2550', U'z'};
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            const int n = x + y + round;
            frame.Put(x, y,
                      pc::Cell{glyphs[n % 4], static_cast<std::uint8_t>(
                                                  ((n / 4) % 2 != 0) ? 0x1F : 0x70 + round % 2)});
        }
    }
}

void FullRedraw(benchmark::State& state) {
    const auto mode = static_cast<pc::ColourMode>(state.range(2));
    pc::CellBuffer frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    pc::FrameEncoder encoder(mode);
    NullSink sink;
    std::string out;
    Draw(frame, 0);
    encoder.Encode(frame, 0, 0, false, out);
    int round = 1;
    std::size_t bytes = 0;
    for (auto _ : state) {
        Draw(frame, round++);
        out.clear();
        encoder.Encode(frame, 0, 0, false, out);
        sink.Write(out);
        bytes += out.size();
    }
    state.counters["bytes/frame"] =
        benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}

void OneChangedCell(benchmark::State& state) {
    const auto mode = static_cast<pc::ColourMode>(state.range(0));
    pc::CellBuffer frame(80, 25);
    frame.Fill(pc::Cell{U'\u2591', 0x71});
    pc::FrameEncoder encoder(mode);
    NullSink sink;
    std::string out;
    encoder.Encode(frame, 0, 0, false, out);
    std::size_t bytes = 0;
    int round = 0;
    for (auto _ : state) {
        // One cell changes glyph and colours; the one changed before it goes back.
        const int x = 10 + round % 50;
        frame.Put(x, 12, pc::Cell{U'X', 0x4E});
        out.clear();
        encoder.Encode(frame, 0, 0, false, out);
        sink.Write(out);
        bytes += out.size();
        frame.Put(x, 12, pc::Cell{U'\u2591', 0x71});
        out.clear();
        encoder.Encode(frame, 0, 0, false, out);
        sink.Write(out);
        bytes += out.size();
        ++round;
    }
    state.counters["bytes/cell"] = benchmark::Counter(static_cast<double>(bytes) /
                                                      static_cast<double>(2 * state.iterations()));
}

constexpr int kAnsi16 = static_cast<int>(pc::ColourMode::Ansi16);
constexpr int kTrue = static_cast<int>(pc::ColourMode::TrueColour);
constexpr int kAnsi8 = static_cast<int>(pc::ColourMode::Ansi8);
constexpr int kMono = static_cast<int>(pc::ColourMode::Monochrome);

BENCHMARK(FullRedraw)
    ->ArgNames({"w", "h", "mode"})
    ->Args({80, 25, kAnsi16})
    ->Args({200, 60, kAnsi16})
    ->Args({80, 25, kTrue})
    ->Args({200, 60, kTrue})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(OneChangedCell)
    ->ArgNames({"mode"})
    ->Arg(kMono)
    ->Arg(kAnsi8)
    ->Arg(kAnsi16)
    ->Arg(kTrue)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
