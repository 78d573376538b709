#pragma once
// The layer rules as the README's layout section writes them (one table row per folder of src/:
// what it may use, what it must never use), and a check of the source tree against them: every
// include of a project header (in quotes or angle brackets), every CMake link of a target, and
// the include roots the build gives each target.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace layers {

// One row: a folder below src/ ("pc/clock", "app/console"), the folders it may use and the
// ones it must never use. A name "x/*" stands for x and every folder below it.
struct Rule {
    std::string folder;
    std::vector<std::string> mayUse;
    std::vector<std::string> never;
};

// The rows of the table in the "## Layout" section of a README.
std::vector<Rule> ReadRules(std::string_view readme);

// Everything in the tree below sourceRoot (the src/ folder) that breaks the rules, one line each
// ("board/BoardLink.cpp:3: includes tv/View.h, which board may not use"), and every fault of the
// table itself: a source folder without a row, a row of a folder with no source, a row that
// allows what it forbids or names a folder the table does not have.
std::vector<std::string> Violations(const std::filesystem::path& sourceRoot,
                                    const std::vector<Rule>& rules);

// Every include root a target of src/ sees that its folder's row does not allow. `exported` is
// the build's list of targets, one line each: the target, its folder below src/ and its include
// folders (own and handed on by its links), tab- and semicolon-separated; a root of the project
// is a folder include-roots/<folder, '/' as '_'>, any other include folder is from outside.
std::vector<std::string> RootViolations(std::string_view exported, const std::vector<Rule>& rules);

} // namespace layers
