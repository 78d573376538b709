#include "wave/VcdWriter.h"

namespace wave {
namespace {

// Short identifier codes from the printable characters "!" to "~".
std::string IdentifierCode(std::size_t index) {
    constexpr std::size_t kFirst = '!';
    constexpr std::size_t kCount = '~' - '!' + 1;
    std::string code;
    do {
        code += static_cast<char>(kFirst + index % kCount);
        index /= kCount;
    } while (index != 0);
    return code;
}

// A comment may hold anything but the keyword that ends it.
std::string CommentText(std::string_view text) {
    std::string clean(text);
    for (std::size_t at = clean.find("$end"); at != std::string::npos; at = clean.find("$end")) {
        clean[at] = '_';
    }
    return clean;
}

} // namespace

VcdWriter::VcdWriter(std::string& out, const std::vector<Signal>& signals, std::string_view comment,
                     std::string_view timescale)
    : out_(out), written_(signals.size(), Level::Unknown) {
    out_ += "$comment\n  " + CommentText(comment) + "\n$end\n";
    out_ += "$timescale " + std::string(timescale) + " $end\n";
    std::string scope;
    for (std::size_t i = 0; i < signals.size(); ++i) {
        if (signals[i].scope != scope) {
            if (!scope.empty()) {
                out_ += "$upscope $end\n";
            }
            scope = signals[i].scope;
            out_ += "$scope module " + scope + " $end\n";
        }
        codes_.push_back(IdentifierCode(i));
        out_ += "$var wire 1 " + codes_.back() + " " + signals[i].name + " $end\n";
    }
    if (!scope.empty()) {
        out_ += "$upscope $end\n";
    }
    out_ += "$enddefinitions $end\n#0\n$dumpvars\n";
    for (std::size_t i = 0; i < codes_.size(); ++i) {
        out_ += static_cast<char>(written_[i]);
        out_ += codes_[i] + "\n";
    }
    out_ += "$end\n";
}

void VcdWriter::Time(std::uint64_t time) {
    if (time != time_) {
        time_ = time;
        out_ += "#" + std::to_string(time) + "\n";
    }
}

void VcdWriter::Change(std::uint64_t time, const std::vector<Level>& levels) {
    for (std::size_t i = 0; i < levels.size() && i < written_.size(); ++i) {
        if (levels[i] != written_[i]) {
            Time(time);
            written_[i] = levels[i];
            out_ += static_cast<char>(levels[i]);
            out_ += codes_[i] + "\n";
        }
    }
}

void VcdWriter::End(std::uint64_t time) {
    Time(time);
}

} // namespace wave
