#include "PoFile.h"

#include <sstream>

namespace pocompile {
namespace {

// The value of a quoted string starting at text[at] == '"', with its escapes undone.
bool Unquote(const std::string& text, std::size_t at, std::string& value) {
    if (at >= text.size() || text[at] != '"') {
        return false;
    }
    for (++at; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            return text.find_first_not_of(" \t\r", at + 1) == std::string::npos;
        }
        if (c != '\\') {
            value += c;
            continue;
        }
        if (++at == text.size()) {
            return false;
        }
        switch (text[at]) {
        case 'n':
            value += '\n';
            break;
        case 't':
            value += '\t';
            break;
        case '"':
            value += '"';
            break;
        case '\\':
            value += '\\';
            break;
        default:
            return false;
        }
    }
    return false;
}

std::map<std::string, std::string> HeaderFields(const std::string& text) {
    std::map<std::string, std::string> fields;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            const auto value = line.find_first_not_of(' ', colon + 1);
            fields[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
        }
    }
    return fields;
}

} // namespace

PoFile ParsePo(const std::string& text, std::string& error) {
    PoFile file;
    PoEntry entry;
    bool started = false; // a keyword of the entry has been read
    std::string* target = nullptr;
    bool fuzzy_next = false;
    int line_number = 0;
    const auto finish = [&] {
        if (started) {
            if (entry.id.empty() && entry.context.empty()) {
                file.header = HeaderFields(entry.texts.empty() ? std::string() : entry.texts[0]);
            } else {
                file.entries.push_back(entry);
            }
        }
        entry = PoEntry{};
        started = false;
        target = nullptr;
    };
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        ++line_number;
        const auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(line_number) + ": " + what;
        };
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) {
            finish();
            continue;
        }
        if (line[first] == '#') {
            if (line.compare(first, 2, "#~") == 0) {
                continue; // obsolete entries are not part of the catalogue
            }
            if (line.compare(first, 2, "#,") == 0 && line.find("fuzzy") != std::string::npos) {
                fuzzy_next = true;
            }
            continue;
        }
        if (line[first] == '"') {
            if (target == nullptr || !Unquote(line, first, *target)) {
                fail("a string that continues nothing, or is not closed");
                return file;
            }
            continue;
        }
        const auto space = line.find_first_of(" \t", first);
        const auto keyword = line.substr(first, space - first);
        const auto quote = space == std::string::npos ? space : line.find('"', space);
        if ((keyword == "msgctxt" || keyword == "msgid") && started && !entry.texts.empty()) {
            finish();
        }
        if (!started) {
            entry.line = line_number;
            entry.fuzzy = fuzzy_next;
            fuzzy_next = false;
            started = true;
        }
        if (keyword == "msgctxt") {
            target = &entry.context;
        } else if (keyword == "msgid") {
            target = &entry.id;
        } else if (keyword == "msgid_plural") {
            entry.plural_id.emplace();
            target = &*entry.plural_id;
        } else if (keyword == "msgstr") {
            entry.texts.emplace_back();
            target = &entry.texts.back();
        } else if (keyword.rfind("msgstr[", 0) == 0 && keyword.back() == ']' &&
                   keyword.substr(7, keyword.size() - 8) == std::to_string(entry.texts.size())) {
            entry.texts.emplace_back();
            target = &entry.texts.back();
        } else {
            fail("unknown keyword " + keyword);
            return file;
        }
        if (quote == std::string::npos || !Unquote(line, quote, *target)) {
            fail("the string after " + keyword + " is not closed");
            return file;
        }
    }
    finish();
    return file;
}

} // namespace pocompile
