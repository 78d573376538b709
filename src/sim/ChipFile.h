#pragma once
// Keeps the simulated chip between runs: its flash and lock bits in one file, replaced whole
// (written to a temporary file beside it, flushed, then renamed over it) so that a crash never
// leaves half a chip behind. Saving uses only system calls on buffers made in advance, so it
// may run from a signal handler that powers the board down.
#include "sim/Chip.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class ChipFile {
public:
    using Report = std::function<void(std::string_view)>;

    ChipFile(std::string path, const ChipModel& model, Report report);

    // Fills the chip from the file; a missing file leaves it blank, a file of another chip
    // or a damaged one is reported and leaves it blank too (the file is replaced on save).
    void Load(Chip& chip);
    // Returns false (and reports once) when the file cannot be written.
    bool Save(const Chip& chip);
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string tempPath_;
    const ChipModel& model_;
    Report report_;
    std::string header_;
    std::vector<char> buffer_;
    std::size_t lockOffset_ = 0;
    bool reportedSaveError_ = false;
};

// The file used when CIPOVAR_SIM_CHIP is not set: sim-chip-<type>.bin in
// $XDG_STATE_HOME/cipovar or ~/.local/state/cipovar (the folder is made when missing). Empty
// when neither variable gives a place.
std::string DefaultChipFilePath(const char* xdgStateHome, const char* home, const ChipModel& model);

} // namespace sim
