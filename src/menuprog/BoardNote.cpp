#include "menuprog/BoardNote.h"

namespace menuprog {
namespace {

constexpr char kLeftOut[] = "...";

// The path at `at` (up to the next blank, comma or colon) with its middle folders left out;
// false when it has none to leave out.
bool ShortenPath(std::string& note, std::size_t at) {
    std::size_t end = note.find_first_of(" ,:", at);
    end = end == std::string::npos ? note.size() : end;
    const std::string path = note.substr(at, end - at);
    const std::size_t firstFolderEnd = path.find('/', 1);
    const std::size_t name = path.rfind('/');
    if (firstFolderEnd == std::string::npos || name <= firstFolderEnd ||
        path.compare(firstFolderEnd + 1, name - firstFolderEnd - 1, kLeftOut) == 0) {
        return false;
    }
    note.replace(at, end - at, path.substr(0, firstFolderEnd + 1) + kLeftOut + path.substr(name));
    return true;
}

} // namespace

std::string FittedNote(std::string note, std::size_t room) {
    // Each path, from the first, until the note fits.
    for (std::size_t at = note.find('/'); note.size() > room && at != std::string::npos;
         at = note.find('/', note.find_first_of(" ,:", at))) {
        if (at == 0 || note[at - 1] == ' ') {
            ShortenPath(note, at);
        }
    }
    if (note.size() > room) {
        const std::size_t keep = room > sizeof kLeftOut - 1 ? room - (sizeof kLeftOut - 1) : 0;
        std::size_t cut = note.rfind(' ', keep);
        cut = cut == std::string::npos || cut == 0 ? keep : cut;
        note = note.substr(0, cut) + kLeftOut;
    }
    return note;
}

} // namespace menuprog
