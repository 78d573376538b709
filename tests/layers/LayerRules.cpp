#include "layers/LayerRules.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace layers {
namespace {

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The backticked names of one cell: "`pc/clock`, `pc/screen`"; "nothing" gives none.
std::vector<std::string> Names(std::string_view cell) {
    std::vector<std::string> names;
    for (std::size_t open = cell.find('`'); open != std::string_view::npos;) {
        const std::size_t close = cell.find('`', open + 1);
        if (close == std::string_view::npos) {
            break;
        }
        names.emplace_back(cell.substr(open + 1, close - open - 1));
        open = cell.find('`', close + 1);
    }
    return names;
}

// The file an `#include "..."` or `#include <...>` line names; empty for any other line.
struct Include {
    std::string file;
    bool angled = false;
};

std::optional<Include> IncludeOf(std::string_view line) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string_view::npos || line[at] != '#') {
        return std::nullopt;
    }
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string_view::npos || line.substr(at, 7) != "include") {
        return std::nullopt;
    }
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string_view::npos || (line[at] != '"' && line[at] != '<')) {
        return std::nullopt;
    }
    const bool angled = line[at] == '<';
    const std::size_t end = line.find(angled ? '>' : '"', at + 1);
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    return Include{std::string(line.substr(at + 1, end - at - 1)), angled};
}

std::string FirstPart(const std::string& path) {
    return path.substr(0, path.find('/'));
}

bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool Matches(const std::string& name, const std::string& folder) {
    if (name.size() > 2 && name.ends_with("/*")) {
        const std::string base = name.substr(0, name.size() - 2);
        return folder == base || folder.starts_with(base + "/");
    }
    return folder == name;
}

bool AnyMatches(const std::vector<std::string>& names, const std::string& folder) {
    return std::any_of(names.begin(), names.end(),
                       [&folder](const std::string& name) { return Matches(name, folder); });
}

// The deepest folder of the table that holds this path (a folder below src/).
std::optional<std::string> FolderOf(const std::vector<Rule>& rules, const std::string& directory) {
    std::optional<std::string> best;
    for (const Rule& rule : rules) {
        if ((directory == rule.folder || directory.starts_with(rule.folder + "/")) &&
            (!best || rule.folder.size() > best->size())) {
            best = rule.folder;
        }
    }
    return best;
}

const Rule& RuleOf(const std::vector<Rule>& rules, const std::string& folder) {
    return *std::find_if(rules.begin(), rules.end(),
                         [&folder](const Rule& rule) { return rule.folder == folder; });
}

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Checker {
public:
    Checker(const std::filesystem::path& root, const std::vector<Rule>& rules)
        : root_(root), rules_(rules) {}

    std::vector<std::string> Run() {
        CheckTable();
        std::vector<std::filesystem::path> cmakeFiles;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            const std::filesystem::path& path = entry.path();
            if (path.filename() == "CMakeLists.txt") {
                cmakeFiles.push_back(path);
            } else if (path.extension() == ".h" || path.extension() == ".cpp") {
                CheckIncludes(path);
            }
        }
        std::sort(cmakeFiles.begin(), cmakeFiles.end());
        for (const auto& file : cmakeFiles) {
            ReadTargets(file);
        }
        CheckLinks();
        for (const Rule& rule : rules_) {
            if (!withSources_.contains(rule.folder)) {
                faults_.push_back("README: the row of " + rule.folder +
                                  " names a folder that holds no source");
            }
        }
        std::sort(faults_.begin(), faults_.end());
        faults_.erase(std::unique(faults_.begin(), faults_.end()), faults_.end());
        return faults_;
    }

private:
    std::optional<std::string> FolderOf(const std::string& directory) const {
        return layers::FolderOf(rules_, directory);
    }

    void CheckTable() {
        for (const Rule& rule : rules_) {
            for (const std::string& name : rule.mayUse) {
                if (std::none_of(rules_.begin(), rules_.end(), [&name](const Rule& other) {
                        return Matches(name, other.folder);
                    })) {
                    faults_.push_back("README: " + rule.folder + " may use " + name +
                                      ", which is no folder of the table");
                }
            }
            for (const Rule& other : rules_) {
                if (AnyMatches(rule.mayUse, other.folder) && AnyMatches(rule.never, other.folder)) {
                    faults_.push_back("README: " + rule.folder + " may use " + other.folder +
                                      ", which its row says it never uses");
                }
            }
        }
    }

    // A use from the folder `from` of the folder `to`, described by `what` for the report.
    void CheckUse(const std::string& from, const std::string& to, const std::string& what) {
        if (from == to || AnyMatches(RuleOf(rules_, from).mayUse, to)) {
            return;
        }
        faults_.push_back(what + ", which " + from + " may not use");
    }

    std::string Relative(const std::filesystem::path& path) const {
        return path.lexically_relative(root_).generic_string();
    }

    // True when the include names a folder of the project: every quoted one, and an angled one
    // whose first part is a top folder of the table (<pc/screen/Cell.h>, not <gtest/gtest.h>).
    bool NamesProjectFolder(const Include& include) const {
        if (!include.angled) {
            return true;
        }
        const std::string top = FirstPart(include.file);
        return std::any_of(rules_.begin(), rules_.end(),
                           [&top](const Rule& rule) { return FirstPart(rule.folder) == top; });
    }

    void CheckIncludes(const std::filesystem::path& file) {
        const std::string name = Relative(file);
        const std::optional<std::string> from = FolderOf(Relative(file.parent_path()));
        if (!from) {
            faults_.push_back(name + ": its folder has no row in the layer table");
            return;
        }
        withSources_.insert(*from);
        std::istringstream lines(ReadAll(file));
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            const std::optional<Include> include = IncludeOf(line);
            if (!include || !NamesProjectFolder(*include)) {
                continue;
            }
            const std::string directory =
                std::filesystem::path(include->file).parent_path().string();
            if (directory.empty()) {
                continue; // beside the including file
            }
            const std::string where =
                name + ":" + std::to_string(number) + ": includes " + include->file;
            if (const std::optional<std::string> to = FolderOf(directory)) {
                CheckUse(*from, *to, where);
                if (file.extension() == ".h" && *to != *from) {
                    headerUses_[*from].insert(*to);
                }
            } else {
                faults_.push_back(where + ", which lies in no folder of the table");
            }
        }
    }

    // The arguments of every call of `command` in a CMake file, comments taken out.
    static std::vector<std::vector<std::string>> Calls(const std::string& text,
                                                       const std::string& command) {
        std::string code;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            code += line.substr(0, line.find('#')) + "\n";
        }
        std::vector<std::vector<std::string>> calls;
        for (std::size_t at = code.find(command); at != std::string::npos;
             at = code.find(command, at + 1)) {
            const std::size_t after = at + command.size();
            if ((at > 0 && IsNameCharacter(code[at - 1])) ||
                (after < code.size() && IsNameCharacter(code[after]))) {
                continue;
            }
            const std::size_t open = code.find_first_not_of(" \t\n", after);
            if (open == std::string::npos || code[open] != '(') {
                continue;
            }
            const std::size_t close = code.find(')', open);
            if (close == std::string::npos) {
                break;
            }
            std::istringstream words(code.substr(open + 1, close - open - 1));
            calls.emplace_back(std::istream_iterator<std::string>(words),
                               std::istream_iterator<std::string>());
        }
        return calls;
    }

    void ReadTargets(const std::filesystem::path& file) {
        const std::string text = ReadAll(file);
        const std::string directory = Relative(file.parent_path());
        for (const std::string command : {"add_library", "add_executable"}) {
            for (const auto& arguments : Calls(text, command)) {
                if (arguments.empty()) {
                    continue;
                }
                // A target whose sources lie in a subfolder belongs to that folder.
                std::string sources = directory;
                for (std::size_t i = 1; i < arguments.size(); ++i) {
                    const auto slash = arguments[i].rfind('/');
                    if (slash != std::string::npos && arguments[i].find('$') == std::string::npos) {
                        sources = directory + "/" + arguments[i].substr(0, slash);
                        break;
                    }
                }
                if (const std::optional<std::string> folder = FolderOf(sources)) {
                    targets_[arguments[0]] = *folder;
                } else {
                    faults_.push_back(Relative(file) + ": target " + arguments[0] +
                                      " lies in no folder of the table");
                }
            }
        }
        for (const auto& arguments : Calls(text, "target_link_libraries")) {
            if (!arguments.empty()) {
                links_.push_back({Relative(file), arguments});
            }
        }
    }

    // Every link must be allowed; a link that hands the other library on (PUBLIC, INTERFACE or
    // without a keyword) only where a header of the folder includes that library's headers, so
    // that what links this library sees no more folders than its own headers need.
    void CheckLinks() {
        for (const auto& [file, arguments] : links_) {
            const auto from = targets_.find(arguments[0]);
            if (from == targets_.end()) {
                continue; // a target of another part of the tree
            }
            bool handedOn = true;
            for (std::size_t i = 1; i < arguments.size(); ++i) {
                if (arguments[i] == "PUBLIC" || arguments[i] == "INTERFACE") {
                    handedOn = true;
                    continue;
                }
                if (arguments[i] == "PRIVATE") {
                    handedOn = false;
                    continue;
                }
                // Libraries from outside (GTest::gtest, PkgConfig::SIXEL) are no layer.
                const auto to = targets_.find(arguments[i]);
                if (to == targets_.end()) {
                    continue;
                }
                const std::string what = file + ": " + arguments[0] + " links " + arguments[i];
                CheckUse(from->second, to->second, what);
                if (handedOn && to->second != from->second &&
                    !headerUses_[from->second].contains(to->second)) {
                    faults_.push_back(what + " PUBLIC, which no header of " + from->second +
                                      " includes");
                }
            }
        }
    }

    std::filesystem::path root_;
    const std::vector<Rule>& rules_;
    std::vector<std::string> faults_;
    std::set<std::string> withSources_;
    std::map<std::string, std::set<std::string>> headerUses_; // folder -> folders its headers use
    std::map<std::string, std::string> targets_;              // target -> folder
    std::vector<std::pair<std::string, std::vector<std::string>>> links_;
};

} // namespace

std::vector<Rule> ReadRules(std::string_view readme) {
    std::vector<Rule> rules;
    std::istringstream lines{std::string(readme)};
    std::string line;
    bool inLayout = false;
    while (std::getline(lines, line)) {
        if (line.starts_with("## ")) {
            inLayout = line == "## Layout";
            continue;
        }
        if (!inLayout || !line.starts_with("| `")) {
            continue;
        }
        std::vector<std::string> cells;
        std::istringstream row(line.substr(1));
        std::string cell;
        while (std::getline(row, cell, '|')) {
            cells.push_back(Trim(cell));
        }
        if (cells.size() < 3) {
            continue;
        }
        const std::vector<std::string> folder = Names(cells[0]);
        if (folder.size() == 1) {
            rules.push_back({folder[0], Names(cells[1]), Names(cells[2])});
        }
    }
    return rules;
}

std::vector<std::string> Violations(const std::filesystem::path& sourceRoot,
                                    const std::vector<Rule>& rules) {
    return Checker(sourceRoot, rules).Run();
}

std::vector<std::string> RootViolations(std::string_view exported, const std::vector<Rule>& rules) {
    // An include root is a folder include-roots/<folder with '_' for '/'>.
    std::map<std::string, std::string> folderOfRoot;
    for (const Rule& rule : rules) {
        std::string name = rule.folder;
        std::replace(name.begin(), name.end(), '/', '_');
        folderOfRoot[name] = rule.folder;
    }
    std::vector<std::string> faults;
    std::istringstream lines{std::string(exported)};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string target, directory, roots;
        if (!std::getline(fields, target, '\t') || !std::getline(fields, directory, '\t')) {
            continue;
        }
        std::getline(fields, roots);
        const std::optional<std::string> folder = FolderOf(rules, directory);
        if (!folder) {
            faults.push_back("include roots: target " + target + " lies in " + directory +
                             ", which has no row in the layer table");
            continue;
        }
        const Rule& rule = RuleOf(rules, *folder);
        std::istringstream entries(roots);
        for (std::string root; std::getline(entries, root, ';');) {
            const std::filesystem::path path(root);
            if (path.parent_path().filename() != "include-roots") {
                continue; // a folder from outside (a library's headers, the tests' helpers)
            }
            const auto seen = folderOfRoot.find(path.filename().string());
            if (seen == folderOfRoot.end()) {
                faults.push_back("include roots: " + target + " sees " + root +
                                 ", the root of no folder of the table");
            } else if (seen->second != rule.folder && !AnyMatches(rule.mayUse, seen->second)) {
                faults.push_back("include roots: " + target + " sees " + seen->second + ", which " +
                                 rule.folder + " may not use");
            }
        }
    }
    std::sort(faults.begin(), faults.end());
    faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
    return faults;
}

} // namespace layers
