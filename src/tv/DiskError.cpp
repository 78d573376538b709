#include "tv/DiskError.h"

#include "pc/language/Translate.h"
#include "tv/Application.h"
#include "tv/StatusLine.h"
#include "tv/Text.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace tv {

namespace {

constexpr std::array<const char*, 16> kMessages = {
    pc::TrMark("Disk v jednotce %c je chráněn proti zápisu"), // 0
    pc::TrMark("Kritická chyba disku %c"),                    // 1
    pc::TrMark("Disk v jednotce %c není připraven"),          // 2
    pc::TrMark("Kritická chyba disku %c"),                    // 3
    pc::TrMark("Chyba integrity dat na disku %c"),            // 4
    pc::TrMark("Kritická chyba disku %c"),                    // 5
    pc::TrMark("Chyba přístupu na disk %c"),                  // 6
    pc::TrMark("Neznámý typ média v jednotce %c"),            // 7
    pc::TrMark("Sektor nenalezen na disku %c"),               // 8
    pc::TrMark("Tiskárna nemá papír"),                        // 9
    pc::TrMark("Chyba zápisu na disk %c"),                    // 10
    pc::TrMark("Chyba čtení z disku %c"),                     // 11
    pc::TrMark("Hardwarová chyba na disku %c"),               // 12
    pc::TrMark("Chybný obraz FAT v paměti"),                  // 13
    pc::TrMark("Chyba přístupu k zařízení"),                  // 14
    pc::TrMark("Vlož disketu do mechaniky %c"),               // 15
};

} // namespace

std::string DiskErrorMessage(int number, std::string_view drive) {
    const std::size_t index = number >= 0 && number < static_cast<int>(kMessages.size())
                                  ? static_cast<std::size_t>(number)
                                  : 1;
    std::string text = pc::Tr(kMessages[index]);
    if (const std::size_t at = text.find("%c"); at != std::string::npos) {
        text.replace(at, 2, drive);
    }
    return text;
}

std::string DiskErrorMessage(int number, std::string_view drive, int room) {
    // Fewer cells of a path than this tell nothing: the message's end gives way instead.
    constexpr int kShortestDrive = 6;
    const std::string whole = DiskErrorMessage(number, drive);
    if (TextWidth(whole) <= room) {
        return whole;
    }
    const int driveRoom = room - TextWidth(DiskErrorMessage(number, ""));
    if (driveRoom >= kShortestDrive) {
        return DiskErrorMessage(number, CutFromLeft(drive, driveRoom));
    }
    return CutToWidth(whole, room);
}

std::optional<int> DiskErrorNumber(int errnoValue, bool writing) {
    switch (errnoValue) {
    case EROFS:
        return 0;
    case ENOMEDIUM:
        return 2;
    case EBADMSG:
    case EUCLEAN:
        return 4;
    case EBUSY:
        return 6;
    case EMEDIUMTYPE:
        return 7;
    case ENOSPC:
    case EDQUOT:
        return 10;
    case EIO:
        return writing ? 10 : 11;
    case ENXIO:
    case ENODEV:
        return 14;
    default:
        return std::nullopt;
    }
}

std::string DriveOf(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (ec) {
        return "/";
    }
    struct stat st {};
    while (::stat(p.c_str(), &st) != 0) {
        if (!p.has_parent_path() || p.parent_path() == p) {
            return "/";
        }
        p = p.parent_path();
    }
    // Walk up while the parent lies on the same file system.
    const dev_t device = st.st_dev;
    while (p.has_parent_path() && p.parent_path() != p) {
        struct stat parent {};
        if (::stat(p.parent_path().c_str(), &parent) != 0 || parent.st_dev != device) {
            break;
        }
        p = p.parent_path();
    }
    return p.string();
}

bool AskDiskError(Application& app, int number, std::string_view drive) {
    StatusLine* status = app.GetStatusLine();
    if (status == nullptr) {
        return false;
    }
    return status->AskRetry(DiskErrorMessage(number, drive, status->RetryMessageRoom()));
}

pc::FileResult RetryOnDiskError(Application& app, const std::string& path, bool writing,
                                const std::function<pc::FileResult()>& operation) {
    for (;;) {
        const pc::FileResult result = operation();
        if (result.Succeeded()) {
            return result;
        }
        const std::optional<int> number = DiskErrorNumber(result.Error(), writing);
        if (!number || !AskDiskError(app, *number, DriveOf(path))) {
            return result;
        }
    }
}

} // namespace tv
