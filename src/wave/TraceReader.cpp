#include "wave/TraceReader.h"

#include "pc/language/Translate.h"

#include <charconv>

namespace wave {
namespace {

constexpr std::string_view kRunMarker = "# run";

std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
        fields.push_back(text.substr(start, end - start));
        at = end;
    }
    return fields;
}

// A number of the given base that fills the whole field and fits the type.
template <typename Number> std::optional<Number> ParseNumber(std::string_view field, int base) {
    Number value{};
    const auto [end, error] =
        std::from_chars(field.data(), field.data() + field.size(), value, base);
    if (error != std::errc{} || end != field.data() + field.size()) {
        return std::nullopt;
    }
    return value;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// What follows "# run" on a run marker, without the blanks around it.
std::optional<std::string> RunMarker(std::string_view text) {
    if (!text.starts_with(kRunMarker) ||
        (text.size() > kRunMarker.size() && text[kRunMarker.size()] != ' ' &&
         text[kRunMarker.size()] != '\t')) {
        return std::nullopt;
    }
    text.remove_prefix(kRunMarker.size());
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return std::string();
    }
    text.remove_prefix(start);
    return std::string(text.substr(0, text.find_last_not_of(" \t") + 1));
}

} // namespace

ParsedLine ParseTraceLine(std::string_view text, int line) {
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    if (text.starts_with("#")) {
        return {std::nullopt, std::nullopt, RunMarker(text)};
    }
    const std::vector<std::string_view> fields = Fields(text);
    if (fields.empty()) {
        return {};
    }
    const auto bad = [line](std::string message) {
        return ParsedLine{std::nullopt, TraceError{line, std::move(message)}, std::nullopt};
    };
    if (fields.size() != 4) {
        return bad(pc::Fill(pc::Tr("ocekavan radek \"<mikrosekundy> <w|r> <adresa> <bajt>\", "
                                   "nalezen {1}"),
                            Quoted(text)));
    }
    const std::optional<std::uint64_t> micros = ParseNumber<std::uint64_t>(fields[0], 10);
    if (!micros) {
        return bad(pc::Fill(pc::Tr("cas neni pocet mikrosekund: {1}"), Quoted(fields[0])));
    }
    if (fields[1] != "w" && fields[1] != "r") {
        return bad(
            pc::Fill(pc::Tr("pristup neni w (zapis) ani r (cteni): {1}"), Quoted(fields[1])));
    }
    const std::optional<std::uint16_t> address = ParseNumber<std::uint16_t>(fields[2], 16);
    if (!address) {
        return bad(pc::Fill(pc::Tr("adresa neni sestnactkova adresa V/V od 0 do FFFF: {1}"),
                            Quoted(fields[2])));
    }
    const std::optional<std::uint8_t> value = ParseNumber<std::uint8_t>(fields[3], 16);
    if (!value) {
        return bad(
            pc::Fill(pc::Tr("bajt neni sestnactkove cislo od 0 do FF: {1}"), Quoted(fields[3])));
    }
    return {PortAccess{*micros, fields[1] == "w", *address, *value, line}, std::nullopt,
            std::nullopt};
}

namespace {

// The longest line a trace holds is a remark naming a device path; anything much longer is not
// a trace (a name that leads to /dev/zero, say), and reading it whole would never end.
constexpr std::size_t kLongestLine = 8192;

// One line without its end, as std::getline gives it; false at the end of the input or when
// the line is longer than any trace line (`tooLong` then says so).
bool ReadLine(std::istream& in, std::string& text, bool& tooLong) {
    text.clear();
    tooLong = false;
    std::istream::sentry ok(in, true);
    if (!ok) {
        return false;
    }
    std::streambuf& buffer = *in.rdbuf();
    for (;;) {
        const int c = buffer.sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(text.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
            return !text.empty();
        }
        if (c == '\n') {
            return true;
        }
        if (text.size() == kLongestLine) {
            tooLong = true;
            return false;
        }
        text.push_back(static_cast<char>(c));
    }
}

} // namespace

Trace ReadTrace(std::istream& in) {
    Trace trace;
    std::string text;
    int line = 0;
    // The marker of the run the next access opens, once a marker has been read.
    std::optional<std::string> pendingMarker;
    bool tooLong = false;
    while (ReadLine(in, text, tooLong) || tooLong) {
        if (tooLong) {
            trace.error =
                TraceError{++line, pc::Fill(pc::Tr("radek je delsi nez {1} znaku"), kLongestLine)};
            return trace;
        }
        ParsedLine parsed = ParseTraceLine(text, ++line);
        if (parsed.error) {
            trace.error = std::move(parsed.error);
            return trace;
        }
        if (parsed.marker) {
            pendingMarker = std::move(parsed.marker);
            continue;
        }
        if (!parsed.access) {
            continue;
        }
        // A new program's run: after its marker, or where the time starts again.
        if (pendingMarker || trace.runs.empty() ||
            parsed.access->micros < trace.runs.back().accesses.back().micros) {
            trace.runs.push_back({pendingMarker.value_or(std::string()), {}});
            pendingMarker.reset();
        }
        trace.runs.back().accesses.push_back(*parsed.access);
    }
    if (in.bad()) {
        trace.error = TraceError{0, pc::Tr("zaznam nelze cist")};
    }
    return trace;
}

} // namespace wave
