#include "app/console/ProgramPath.h"

#include <filesystem>
#include <system_error>

namespace app {

std::string ProgramDirectory() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !exe.has_parent_path()) {
        return {};
    }
    std::string directory = exe.parent_path().string();
    if (directory.empty() || directory.back() != '/') {
        directory += '/';
    }
    return directory;
}

std::string ProgramFile(const std::string& programDirectory, const std::string& name) {
    const std::string beside = programDirectory + name;
    std::error_code error;
    if (programDirectory.empty() || std::filesystem::exists(beside, error)) {
        return beside;
    }
    // CIPOVAR_DATA_FROM_BIN is the data directory relative to the bin directory, from the build.
    const std::string installed =
        (std::filesystem::path(programDirectory) / CIPOVAR_DATA_FROM_BIN / name)
            .lexically_normal()
            .string();
    return std::filesystem::exists(installed, error) ? installed : beside;
}

} // namespace app
