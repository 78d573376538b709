#include "sim/ChipFile.h"

#include "pc/errors/ErrorText.h"
#include "pc/files/FileReplace.h"
#include "pc/files/RegularFile.h"
#include "pc/language/Translate.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <string_view>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {
namespace {

// The first line names the format, the chip and its size, then the two lock bits ("00" to
// "11"); the flash bytes follow as they are.
constexpr char kMagic[] = "cipovar-sim-chip ";
constexpr std::uint32_t kClaimPollMillis = 50;

std::string HeaderFor(const ChipModel& model) {
    return std::string(kMagic) + "1 " + model.type + " " + std::to_string(model.bytes) + " lock=";
}

} // namespace

ChipFile::ChipFile(std::string path, const ChipModel& model, Report report)
    : path_(std::move(path)), model_(model), report_(std::move(report)), header_(HeaderFor(model)) {
    lockOffset_ = header_.size();
    buffer_.assign(header_.begin(), header_.end());
    buffer_.push_back('0');
    buffer_.push_back('0');
    buffer_.push_back('\n');
    buffer_.resize(buffer_.size() + model.bytes);
}

ChipFile::~ChipFile() {
    if (mapped_ != nullptr) {
        ::munmap(mapped_, buffer_.size());
        pulse_->~StoredPulse();
        ::munmap(pulse_, sizeof(StoredPulse));
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_); // releases the lock
    }
}

std::string ChipFile::Claim(pc::Clock& clock) {
    // A file that is no chip file is refused before a lock file is made beside it (next to a
    // device or a folder named by mistake). Another run only ever renames a whole chip file
    // into place, so the kind cannot change while this run waits for the lock.
    std::string cause = CheckKind();
    // Where no lock file can be made (a missing or read-only folder) the chip file cannot be
    // replaced either: nothing can be lost, and Save reports it.
    if (cause.empty()) {
        lockFd_ = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    }
    if (lockFd_ >= 0) {
        std::uint32_t waited = 0;
        while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= kClaimWaitMillis) {
                cause = pc::Fill(pc::Tr("soubor simulovaneho cipu {1} pouziva jiny beh programu"),
                                 path_);
                break;
            }
            clock.WaitMillis(kClaimPollMillis);
            waited += kClaimPollMillis;
        }
    }
    if (!cause.empty()) {
        refused_ = true;
        report_(pc::Fill(
            pc::Tr("CIPOVAR_SIM_CHIP: {1}; soubor zustava beze zmeny a tento beh selze."), cause));
    }
    return cause;
}

std::string ChipFile::CheckKind() const {
    // Only a regular file is opened at all: a FIFO or a device can neither hold the run up
    // nor feed it.
    pc::RegularFile file(path_);
    if (const pc::FileResult opened = file.Opened(); opened.Failed()) {
        if (opened.Error() == ENOENT) {
            return {};
        }
        return pc::IsNotRegularFile(opened) ? pc::Fill(pc::Tr("{1} neni obycejny soubor"), path_)
                                            : path_ + ": " + pc::ErrorText(opened.Error());
    }
    const std::string_view magic = kMagic;
    std::uint8_t start[sizeof kMagic] = {};
    const std::size_t got = file.ReadUpTo(start, magic.size());
    if (got != 0 && std::string_view(reinterpret_cast<const char*>(start), got) != magic) {
        return pc::Fill(pc::Tr("{1} neni soubor simulovaneho cipu"), path_);
    }
    return {};
}

void ChipFile::Load(Chip& chip) {
    if (refused_) {
        return;
    }
    pc::RegularFile file(path_);
    if (file.IsOpen()) {
        // One byte more than the chip's file holds tells a longer file from a good one.
        std::string content(buffer_.size() + 1, '\0');
        content.resize(
            file.ReadUpTo(reinterpret_cast<std::uint8_t*>(content.data()), content.size()));
        const bool headerMatches = content.compare(0, header_.size(), header_) == 0;
        const std::size_t dataOffset = header_.size() + 3;
        if (headerMatches && content.size() == dataOffset + model_.bytes &&
            content[dataOffset - 1] == '\n') {
            chip.SetLockBits(content[header_.size()] == '1', content[header_.size() + 1] == '1');
            std::memcpy(chip.Flash().data(), content.data() + dataOffset, model_.bytes);
            if (Map(chip)) {
                return;
            }
        } else {
            report_(pc::Fill(pc::Tr("Soubor simulovaneho cipu {1} neobsahuje {2} o {3} bajtech; "
                                    "simulovany cip zacina vymazany a soubor bude nahrazen."),
                             path_, pc::ChipTypeName(model_), model_.bytes));
        }
    }
    // A new chip (blank), or a file that cannot be mapped as it stands: the file is made
    // anew now, so that it is kept current from the start.
    Fill(chip);
    if (pc::ReplaceFile(path_, std::string_view(buffer_.data(), buffer_.size())).Succeeded()) {
        Map(chip);
    }
}

bool ChipFile::Map(Chip& chip) {
    const int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat status {};
    void* mapping = MAP_FAILED;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::size_t>(status.st_size) == buffer_.size()) {
        mapping = ::mmap(nullptr, buffer_.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    }
    ::close(fd);
    if (mapping == MAP_FAILED) {
        return false;
    }
    // The pulse under way, in memory that a process forked later shares.
    void* pulse = ::mmap(nullptr, sizeof(StoredPulse), PROT_READ | PROT_WRITE,
                         MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (pulse == MAP_FAILED) {
        ::munmap(mapping, buffer_.size());
        return false;
    }
    mapped_ = static_cast<char*>(mapping);
    pulse_ = new (pulse) StoredPulse;
    chip.StoreIn(reinterpret_cast<std::uint8_t*>(mapped_ + lockOffset_ + 3), mapped_ + lockOffset_,
                 pulse_);
    return true;
}

void ChipFile::Fill(const Chip& chip) {
    buffer_[lockOffset_] = chip.LockBit1() ? '1' : '0';
    buffer_[lockOffset_ + 1] = chip.LockBit2() ? '1' : '0';
    std::memcpy(buffer_.data() + lockOffset_ + 3, chip.Flash().data(), model_.bytes);
}

pc::FileResult ChipFile::Save(const Chip& chip) {
    if (refused_) {
        return pc::FileResult::Failure(EPERM);
    }
    if (mapped_ != nullptr) {
        // The file holds every change already; it goes to the disk now.
        return ::msync(mapped_, buffer_.size(), MS_SYNC) == 0 ? pc::FileResult::Success()
                                                              : pc::FileResult::Failure(errno);
    }
    Fill(chip);
    // Replaced whole, so that a run that ends part way never leaves half a chip.
    const pc::FileResult saved =
        pc::ReplaceFile(path_, std::string_view(buffer_.data(), buffer_.size()));
    if (saved.Failed() && !reportedSaveError_) {
        reportedSaveError_ = true;
        report_(pc::Fill(pc::Tr("Nemohu zapsat soubor simulovaneho cipu {1}: {2}; cip zustava "
                                "jen pro tento beh."),
                         path_, pc::ErrorText(saved.Error())));
    }
    return saved;
}

std::string DefaultChipFilePath(const char* xdgStateHome, const char* home,
                                const ChipModel& model) {
    std::filesystem::path folder;
    if (xdgStateHome != nullptr && *xdgStateHome == '/') {
        folder = std::filesystem::path(xdgStateHome) / "cipovar";
    } else if (home != nullptr && *home != '\0') {
        folder = std::filesystem::path(home) / ".local" / "state" / "cipovar";
    } else {
        return {};
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return (folder / (std::string("sim-chip-") + model.type + ".bin")).string();
}

} // namespace sim
