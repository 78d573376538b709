// Feeds arbitrary bytes to the help-file parser, and lays out every topic it accepts at a
// narrow and a normal width, as the help viewer would.
#include "tv/help/HelpFile.h"
#include "tv/help/HelpLayout.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto file = tv::HelpFile::Parse(std::span<const std::uint8_t>(data, size), error);
    if (!file) {
        return 0;
    }
    for (std::uint16_t number : file->TopicNumbers()) {
        const tv::HelpTopic topic = file->Topic(number);
        for (int width : {1, 48}) {
            const tv::HelpLayout layout = tv::LayoutHelpTopic(topic, width);
            for (const tv::HelpLaidRef& ref : layout.refs) {
                for (const tv::HelpSpan& span : ref.spans) {
                    const auto& line = layout.lines.at(static_cast<std::size_t>(span.line));
                    if (span.length <= 0 ||
                        span.column + span.length > static_cast<int>(line.size())) {
                        __builtin_trap();
                    }
                }
            }
        }
    }
    return 0;
}
