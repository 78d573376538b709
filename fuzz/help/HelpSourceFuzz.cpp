// Feeds arbitrary text to the help-source compiler; whatever it accepts must encode to a file
// the parser reads back to the same topics.
#include "tv/help/HelpFile.h"
#include "tv/help/HelpSource.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tv::HelpCompileResult result =
        tv::CompileHelpSource(std::string_view(reinterpret_cast<const char*>(data), size));
    if (result.error) {
        return 0;
    }
    std::string error;
    const auto file = tv::HelpFile::Parse(tv::EncodeHelpFile(result.entries), error);
    if (!file) {
        __builtin_trap();
    }
    for (const tv::HelpFileEntry& entry : result.entries) {
        for (std::uint16_t number : entry.numbers) {
            if (!(file->Topic(number) == entry.topic)) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
