#pragma once
// Keeps the simulated chip between runs: its flash and lock bits in one file. Once loaded, the
// file is mapped into memory and the chip writes every change through to it, so that a run
// that is killed (kill -9, the out-of-memory killer, a hard CPU limit) leaves the file holding
// exactly the bytes the chip took; a file that is missing or holds no chip of this kind is
// first replaced whole by the blank chip (written to a temporary file beside it, flushed, then
// renamed over it). Saving flushes the mapping to the disk, or where no mapping could be made
// replaces the file whole; it uses only system calls on buffers made in advance, so it may run
// from a signal handler that powers the board down.
//
// A run claims the file first: a lock on "<file>.lock" keeps a second run from using the same
// chip at the same time (one of the two images would be lost), and a file that is not a chip
// file is never read or replaced.
#include "pc/clock/Clock.h"
#include "pc/files/FileResult.h"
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

    // How long a run waits for another run to release the file.
    static constexpr std::uint32_t kClaimWaitMillis = 2000;

    ChipFile(std::string path, const ChipModel& model, Report report);
    ~ChipFile();
    ChipFile(const ChipFile&) = delete;
    ChipFile& operator=(const ChipFile&) = delete;

    // Takes the file for as long as this object lives, waiting up to kClaimWaitMillis while
    // another run holds it. Empty when taken; otherwise the cause in a few words (the file is
    // in use by another run, is not a chip file, is not a regular file), which is also
    // reported: the file is then left as it is, Load reads nothing and Save writes nothing.
    std::string Claim(pc::Clock& clock);

    // Fills the chip from the file and keeps the file current with it from then on; a missing
    // file leaves it blank, a file of another chip or a damaged one is reported and leaves it
    // blank too (the file is replaced by the blank chip).
    void Load(Chip& chip);
    // Fails (and reports once) when the file cannot be written; a file refused by Claim is
    // not ours to replace and fails with EPERM, unreported.
    pc::FileResult Save(const Chip& chip);
    const std::string& Path() const { return path_; }

private:
    // Empty for a missing, empty or chip file; otherwise why the file is not used.
    std::string CheckKind() const;
    // Maps the file (which holds a chip of this kind) and lets the chip write through to it;
    // false when it cannot be mapped.
    bool Map(Chip& chip);
    // Fills the buffer with the chip as it is now.
    void Fill(const Chip& chip);

    std::string path_;
    const ChipModel& model_;
    Report report_;
    std::string header_;
    std::vector<char> buffer_;
    std::size_t lockOffset_ = 0;
    bool reportedSaveError_ = false;
    int lockFd_ = -1;
    bool refused_ = false;
    char* mapped_ = nullptr; // the file's bytes while mapped
    StoredPulse* pulse_ = nullptr;
};

// The file used when CIPOVAR_SIM_CHIP is not set: sim-chip-<type>.bin in
// $XDG_STATE_HOME/cipovar or ~/.local/state/cipovar (the folder is made when missing). Empty
// when neither variable gives a place.
std::string DefaultChipFilePath(const char* xdgStateHome, const char* home, const ChipModel& model);

} // namespace sim
