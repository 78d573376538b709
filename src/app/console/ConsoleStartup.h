#pragma once
// cipovar's console start-up: banner, fresh working memory, settings, help file path and the
// command line, up to the hand-over to the line mode or the windowed interface.
#include "app/console/LineRequest.h"
#include "data/ProgSettings.h"
#include "data/Settings.h"
#include "data/WorkData.h"
#include "pc/console/Console.h"

#include <string>
#include <vector>

namespace app {

inline constexpr char kHelpFileBaseName[] = "CIPOVAR.HLP";
inline constexpr char kEnglishHelpFileBaseName[] = "CIPOVAR-EN.HLP";

// The base name of the help file in the program's current language.
const char* HelpFileBaseName();

class ConsoleStartup {
public:
    // What the program does once the console start-up is over.
    enum class Next {
        EndProgram, // the usage text has been written; exit code 0
        // "/LINE" stands on the command line and the start failed: the usage text followed an
        // error, or one line named options that clash. A script must not take it for success,
        // so the program ends with the line mode's failure code.
        LineModeFailed,
        LineMode, // "/LINE" with a file loaded: the line mode runs and ends the program
        Windowed, // the windowed interface takes over
    };

    // Work and Settings are the program's working data and settings record; Arguments the
    // command line without the program name; ProgramDirectory the executable's directory
    // with its trailing "/"; SettingsFile the configuration file as it is opened;
    // StartVideoMode the screen mode found at start, which VideoMode takes by default.
    ConsoleStartup(pc::Console& console, data::WorkData& Work, data::ProgSettings& Settings,
                   std::vector<std::string> Arguments, std::string ProgramDirectory,
                   std::string SettingsFile, std::uint16_t StartVideoMode = data::kColourTextMode);

    // Banner, erase of the working memory, LoadSettings, HelpFileName, ParseCommandLine.
    Next Run();

    // Reads the arguments in order: options set flags and settings, a file name loads the file.
    // An unknown argument or a file that fails (a directory, a device or a FIFO among them,
    // which are never opened) ends the reading with its error lines. When ShowUsage ends up
    // set, the usage text is written. What a load left out (a binary image cut
    // to the chip size, data above the final chip size, the reason a HEX line was refused) is
    // told on the console's diagnostic lines. The line mode's operation options are looked at
    // first, since they decide whether a file argument is loaded or only named; a combination
    // of them that makes no sense sets Refused after its one line.
    void ParseCommandLine();

    data::WorkData& Work;
    data::ProgSettings& Settings;

    bool LineMode = false;
    bool NoAsk = false;
    bool EraseFirst = false;
    bool ShowUsage = false;
    // The line mode's options clash (LineModeFailed).
    bool Refused = false;
    // The usage text follows an error (an argument that failed, no data for the line mode),
    // not a request for it.
    bool UsageAfterError = false;
    LineRequest Line; // the line mode's operation options
    // Once the command line is read: the operation the line mode runs, and the last file
    // argument (the file /READ writes or /VERIFY compares with).
    LineOperation Operation = LineOperation::Program;
    std::string LineFileName;
    std::string HelpFileName = HelpFileBaseName();

private:
    // Loads one file argument; false after writing the error lines.
    bool LoadFileArgument(const std::string& argument, std::size_t position);
    // The decision on the arguments once all are read: usage text, clash or a run.
    void CheckArguments(std::size_t files);
    // "/LINE" is set or stands anywhere on the command line, before or after the file.
    bool LineModeAsked() const;
    // Applies an option; false when the argument is none.
    bool ApplyOption(const std::string& upperCased);

    pc::Console& console_;
    // The last of "/SAFE" and "/STEP" on the command line, or empty.
    std::string stepOption_;
    // The address after the highest byte the loaded files put into the working memory.
    std::size_t loadedDataEnd_ = 0;
    std::vector<std::string> arguments_;
    std::string programDirectory_;
    std::string settingsFile_;
    std::uint16_t startVideoMode_;
};

// The letters a-z in upper case, everything else as it is.
std::string UpperCase(std::string text);

// True when the extension of the path's file name (from its last dot) is ".hex" in any case.
bool HasHexExtension(const std::string& path);

} // namespace app
