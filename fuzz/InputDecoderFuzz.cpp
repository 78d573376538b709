// Any bytes as what a terminal sends: the decoder must give the same keys and mouse reports
// however the bytes are split between reads, hold nothing back once the line went quiet, and
// give only reports inside the coordinates a terminal can send.
#include "pc/screen/InputDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

bool Same(const pc::DecodedInput& a, const pc::DecodedInput& b) {
    if (a.kind != b.kind) {
        return false;
    }
    if (a.kind == pc::DecodedInput::Kind::Key) {
        return a.keyCode == b.keyCode && a.shiftState == b.shiftState && a.character == b.character;
    }
    return a.mouse.action == b.mouse.action && a.mouse.button == b.mouse.button &&
           a.mouse.shiftState == b.mouse.shiftState && a.mouse.x == b.mouse.x &&
           a.mouse.y == b.mouse.y;
}

// Feeds the bytes in pieces whose lengths come from the step pattern, then lets the line go
// quiet.
std::vector<pc::DecodedInput> Decode(bool linuxConsole, std::string_view bytes,
                                     std::string_view steps) {
    pc::InputDecoder decoder(linuxConsole);
    std::vector<pc::DecodedInput> out;
    std::size_t step = 0;
    while (!bytes.empty()) {
        const std::size_t piece =
            steps.empty() ? bytes.size()
                          : 1 + static_cast<std::uint8_t>(steps[step++ % steps.size()]) % 8;
        decoder.Feed(bytes.substr(0, piece), out);
        bytes.remove_prefix(std::min(piece, bytes.size()));
    }
    decoder.Timeout(out);
    if (decoder.Pending()) {
        std::abort();
    }
    return out;
}

} // namespace

// The first byte chooses the console's meanings and the way the rest is split.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const bool linuxConsole = (data[0] & 1) != 0;
    const std::size_t stepCount = (data[0] >> 1) % 8;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string_view steps = input.substr(0, std::min(stepCount, input.size()));
    const std::string_view bytes = input.substr(steps.size());

    const std::vector<pc::DecodedInput> whole = Decode(linuxConsole, bytes, {});
    const std::vector<pc::DecodedInput> pieces =
        Decode(linuxConsole, bytes, steps.empty() ? "\0" : steps);
    if (whole.size() != pieces.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (!Same(whole[i], pieces[i])) {
            std::abort();
        }
        const pc::DecodedInput& event = whole[i];
        if (event.kind == pc::DecodedInput::Kind::Mouse) {
            if (event.mouse.x < 0 || event.mouse.y < 0) {
                std::abort();
            }
        } else {
            (void)pc::KeyEvent(event);
        }
    }
    return 0;
}
