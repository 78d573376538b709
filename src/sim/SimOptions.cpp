#include "sim/SimOptions.h"

#include "pc/language/Translate.h"

#include <charconv>

namespace sim {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Decimal, or hexadecimal with a 0x prefix.
bool ParseNumber(std::string_view text, std::uint32_t& value) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc{} && end == text.data() + text.size();
}

// A line slower than this is no board anyone would use: the longest rise the options take.
constexpr std::uint32_t kSlowestLineMicros = 1000;

} // namespace

ParsedSimOptions ParseSimOptions(std::string_view text) {
    ParsedSimOptions parsed;
    SimOptions& options = parsed.options;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = Trim(text.substr(0, comma));
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        if (item.empty()) {
            continue;
        }
        const std::size_t equals = item.find('=');
        const std::string_view key = item.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view{} : item.substr(equals + 1);
        bool understood = true;
        if (key == "chip") {
            understood = false;
            if (value == "none") {
                options.chip = nullptr;
                understood = true;
            }
            for (const ChipModel& model : pc::ChipTypes()) {
                if (value == model.type) {
                    options.chip = &model;
                    understood = true;
                }
            }
        } else if (key == "board") {
            understood = value == "absent";
            options.boardAbsent = options.boardAbsent || understood;
        } else if (key == "mux") {
            understood = value == "stuck";
            options.muxStuck = options.muxStuck || understood;
        } else if (key == "ready") {
            understood = value == "never";
            options.neverReady = options.neverReady || understood;
        } else if (key == "weak") {
            std::uint32_t address = 0;
            understood = ParseNumber(value, address) && address < 16384;
            if (understood) {
                options.weakAddresses.push_back(address);
            }
        } else if (key == "erase-tries") {
            std::uint32_t tries = 0;
            understood = ParseNumber(value, tries) && tries >= 1 && tries <= 1000;
            if (understood) {
                options.eraseTries = tries;
            }
        } else if (std::uint32_t* micros = key == "prog-rise"  ? &options.progRiseMicros
                                           : key == "vpp-rise" ? &options.vppRiseMicros
                                           : key == "settle"   ? &options.settleMicros
                                                               : nullptr) {
            std::uint32_t given = 0;
            understood = ParseNumber(value, given) && given <= kSlowestLineMicros;
            if (understood) {
                *micros = given;
            }
        } else {
            understood = false;
        }
        if (!understood) {
            parsed.errors.push_back(
                pc::Fill(pc::Tr("CIPOVAR_SIM: polozce '{1}' nerozumim a vynechavam ji (zname "
                                "jsou chip=1051|2051|4051|8k|16k|none, board=absent, mux=stuck, "
                                "ready=never, weak=ADRESA, erase-tries=N, prog-rise=US, "
                                "vpp-rise=US, settle=US)"),
                         item));
        }
    }
    return parsed;
}

std::string Describe(const SimOptions& options) {
    std::string text;
    if (options.boardAbsent) {
        text = pc::Tr("na portu neni programator");
    } else if (options.chip == nullptr) {
        text = pc::Tr("prazdna patice");
    } else {
        text = pc::Fill(pc::Tr("{1} ({2} bajtu)"), pc::ChipTypeName(*options.chip),
                        options.chip->bytes);
    }
    std::string faults;
    const auto add = [&faults](const std::string& fault) {
        faults += (faults.empty() ? "" : ", ") + fault;
    };
    if (options.muxStuck) {
        add(pc::Tr("multiplexer stale na P1.3-P1.0"));
    }
    if (options.neverReady) {
        add(pc::Tr("po zapisu nikdy neni pripraven"));
    }
    for (const std::uint32_t address : options.weakAddresses) {
        add(pc::Fill(pc::Tr("bajt {1} nejde naprogramovat"), address));
    }
    if (options.eraseTries > 1) {
        add(pc::Fill(pc::Tr("vymaze se az na {1}. pokus"), options.eraseTries));
    }
    if (options.progRiseMicros > 0) {
        add(pc::Fill(pc::Tr("PROG nabiha {1} us"), options.progRiseMicros));
    }
    if (options.vppRiseMicros > 0) {
        add(pc::Fill(pc::Tr("12 V nabiha a opousti RST {1} us"), options.vppRiseMicros));
    }
    if (options.settleMicros > 0) {
        add(pc::Fill(pc::Tr("P1 se ustali za {1} us"), options.settleMicros));
    }
    return faults.empty() ? text : pc::Fill(pc::Tr("{1}; zavady: {2}"), text, faults);
}

} // namespace sim
