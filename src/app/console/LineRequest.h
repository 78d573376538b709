#pragma once
// What a line-mode run is asked to do besides programming: the operation options of the
// command line, the file names they take, and the combinations that make no sense.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class LineOperation {
    Program,   // the file into the chip (optionally locked afterwards)
    Read,      // the chip into the file named
    Verify,    // the chip against the file
    Blank,     // the blank check alone
    EraseOnly, // the erase by the erase policy, then the blank check
    Signature, // the signature with the chip's name
    Lock,      // the lock bits alone
};

// The step mode that clashes came from the settings file, not from the command line.
inline constexpr std::string_view kSteppingFromSettings = "cipovar.cfg";

struct LineRequest {
    // The operation options as given (upper case), in their order; an option given twice is
    // there twice.
    std::vector<std::string> Given;
    bool Lock1 = false; // "/LOCK1": lock bit 1 (no further programming)
    bool Lock2 = false; // "/LOCK2": lock bit 2 (no further reading)

    // True when the upper-cased argument is one of the operation options.
    static bool IsOption(const std::string& upperCased);
    // Notes an operation option (upper-cased argument); false when the argument is none.
    bool Apply(const std::string& upperCased);
    // True when the file arguments are files to load into the working memory: for programming
    // and verifying, not for the operations that take no file or write one.
    bool LoadsFiles() const;
    // The operation asked for; `fileGiven` tells whether a file was loaded or named, and
    // `eraseFirst` whether "/ERASE" was given (both make the lock options part of programming).
    LineOperation Operation(bool fileGiven, bool eraseFirst) const;
    // The one line that says which options clash, or an empty text when the request makes
    // sense. `lineMode` tells whether "/LINE" was given, `files` the file arguments;
    // `stepping` is the option that put a step mode in force ("/SAFE" or "/STEP"), or
    // kSteppingFromSettings for the safe stepping of cipovar.cfg, or empty.
    std::string Clash(bool lineMode, bool eraseFirst, std::size_t files,
                      std::string_view stepping) const;
};

} // namespace app
