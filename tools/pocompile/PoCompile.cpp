// Compiles a gettext catalogue into the table the programs search (pc::CatalogueEntry):
//   pocompile <catalogue.po> <output.cpp> <function>
// Fuzzy and untranslated entries are left out, so the Czech text shows where a translation is
// not yet settled. A catalogue that cannot be read, or holds a text twice, stops the build.
#include "PoFile.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <tuple>

namespace {

std::string Literal(const std::string& text) {
    std::string literal = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            literal += "\\\"";
            break;
        case '\\':
            literal += "\\\\";
            break;
        case '\n':
            literal += "\\n";
            break;
        case '\t':
            literal += "\\t";
            break;
        case '?': // "??)" and the like would read as trigraphs
            literal += "\\?";
            break;
        default:
            literal += c;
        }
    }
    return literal + "\"";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: pocompile <catalogue.po> <output.cpp> <function>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    auto po = pocompile::ParsePo(text.str(), error);
    if (!error.empty()) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& entry : po.entries) {
        if (!seen.emplace(entry.context, entry.id).second) {
            std::cerr << argv[1] << ":" << entry.line << ": the text is in the catalogue twice\n";
            return 1;
        }
    }
    std::erase_if(po.entries, [](const pocompile::PoEntry& entry) {
        return entry.fuzzy || entry.texts.empty() ||
               std::any_of(entry.texts.begin(), entry.texts.end(),
                           [](const std::string& t) { return t.empty(); });
    });
    std::sort(po.entries.begin(), po.entries.end(), [](const auto& a, const auto& b) {
        return std::tie(a.context, a.id) < std::tie(b.context, b.id);
    });
    std::ofstream out(argv[2], std::ios::binary);
    out << "// Compiled from " << argv[1] << " by pocompile: change the catalogue, not this file.\n"
        << "#include \"pc/language/Catalogue.h\"\n\n#include <array>\n\nnamespace pc {\nnamespace "
           "{\n"
        << "constexpr std::array<CatalogueEntry, " << po.entries.size() << "> kEntries{{\n";
    for (const auto& entry : po.entries) {
        out << "    {" << Literal(entry.context) << ", " << Literal(entry.id) << ", "
            << Literal(entry.texts[0]) << ", "
            << (entry.plural_id && entry.texts.size() > 1 ? Literal(entry.texts[1]) : "nullptr")
            << "},\n";
    }
    out << "}};\n} // namespace\n\nstd::span<const CatalogueEntry> " << argv[3]
        << "() { return kEntries; }\n\n} // namespace pc\n";
    return out ? 0 : 1;
}
