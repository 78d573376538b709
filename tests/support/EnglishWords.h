#pragma once
// The English words in a text the programs show a Czech user. What is not language is left
// out: a token with a character other than letters inside it (a path, an environment
// variable and its value, a command to type, a number), so "CIPOVAR_SIM: polozce 'fast' ..."
// or "(sudo modprobe ppdev)" never count; the words are common English words that no Czech
// text of the programs uses.
#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

inline constexpr std::array<std::string_view, 61> kEnglishWords = {
    "the",     "is",     "are",      "not",      "and",     "of",      "in",      "for",
    "with",    "cannot", "can",      "board",    "chip",    "file",    "run",     "driving",
    "nothing", "sent",   "does",     "exist",    "use",     "used",    "another", "must",
    "be",      "this",   "that",     "only",     "kept",    "bytes",   "faults",  "never",
    "ready",   "after",  "write",    "will",     "error",   "allowed", "open",    "found",
    "missing", "blank",  "socket",   "empty",    "stuck",   "needs",   "erases",  "ended",
    "powered", "down",   "runtime",  "creating", "writing", "reading", "closing", "screen",
    "output",  "input",  "settings", "already",  "device"};

inline std::vector<std::string> EnglishWords(std::string_view text) {
    std::vector<std::string> found;
    std::istringstream tokens{std::string(text)};
    for (std::string token; tokens >> token;) {
        // Punctuation around a word is not part of it.
        const auto isLetter = [](unsigned char c) { return std::isalpha(c) != 0; };
        const auto first = std::find_if(token.begin(), token.end(), isLetter);
        const auto last = std::find_if(token.rbegin(), token.rend(), isLetter).base();
        if (first >= last) {
            continue;
        }
        std::string word(first, last);
        if (!std::all_of(word.begin(), word.end(), isLetter)) {
            continue;
        }
        std::transform(word.begin(), word.end(), word.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (std::find(kEnglishWords.begin(), kEnglishWords.end(), word) != kEnglishWords.end()) {
            found.push_back(word);
        }
    }
    return found;
}

// The found words as one text for a failure message.
inline std::string Joined(const std::vector<std::string>& words) {
    std::string all;
    for (const std::string& word : words) {
        all += (all.empty() ? "" : ", ") + word;
    }
    return all;
}

} // namespace test_support
