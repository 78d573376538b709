#include "wave/TraceReader.h"

#include <charconv>

namespace wave {
namespace {

constexpr std::string_view kFormat = "\"<microseconds> <w|r> <address> <byte>\"";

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

} // namespace

ParsedLine ParseTraceLine(std::string_view text, int line, std::uint64_t notBefore) {
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    const std::vector<std::string_view> fields = Fields(text);
    if (fields.empty() || fields[0].front() == '#') {
        return {}; // a remark: a run's start, lines lost
    }
    const auto bad = [line](std::string message) {
        return ParsedLine{std::nullopt, TraceError{line, std::move(message)}};
    };
    if (fields.size() != 4) {
        return bad("expected " + std::string(kFormat) + ", found " + Quoted(text));
    }
    const std::optional<std::uint64_t> micros = ParseNumber<std::uint64_t>(fields[0], 10);
    if (!micros) {
        return bad("the time is not a number of microseconds: " + Quoted(fields[0]));
    }
    if (*micros < notBefore) {
        return bad("the time goes back, from " + std::to_string(notBefore) + " to " +
                   std::to_string(*micros) + " microseconds");
    }
    if (fields[1] != "w" && fields[1] != "r") {
        return bad("the access is neither w (write) nor r (read): " + Quoted(fields[1]));
    }
    const std::optional<std::uint16_t> address = ParseNumber<std::uint16_t>(fields[2], 16);
    if (!address) {
        return bad("the address is not a hexadecimal I/O address from 0 to FFFF: " +
                   Quoted(fields[2]));
    }
    const std::optional<std::uint8_t> value = ParseNumber<std::uint8_t>(fields[3], 16);
    if (!value) {
        return bad("the byte is not a hexadecimal number from 0 to FF: " + Quoted(fields[3]));
    }
    return {PortAccess{*micros, fields[1] == "w", *address, *value, line}, std::nullopt};
}

Trace ReadTrace(std::istream& in) {
    Trace trace;
    std::string text;
    int line = 0;
    std::uint64_t last = 0;
    while (std::getline(in, text)) {
        ParsedLine parsed = ParseTraceLine(text, ++line, last);
        if (parsed.error) {
            trace.error = std::move(parsed.error);
            return trace;
        }
        if (parsed.access) {
            last = parsed.access->micros;
            trace.accesses.push_back(*parsed.access);
        }
    }
    if (in.bad()) {
        trace.error = TraceError{0, "the trace cannot be read"};
    }
    return trace;
}

} // namespace wave
