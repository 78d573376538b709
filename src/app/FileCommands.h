#pragma once
// The file commands of the "Soubor" menu: open a binary image or an Intel HEX file into the
// working memory, and save the working memory as a binary image or as Intel HEX. Each asks for
// a name in the file dialog (pre-filled with the name used last), keeps the remembered names
// up to date, and reports failures in message boxes; disk trouble the system reports (a
// read-only file system, a full disk, an I/O error) is first offered for a retry on the
// status line.
#include "data/ProgSettings.h"
#include "data/WorkData.h"

#include <cstdint>
#include <string>

namespace tv {
class Application;
}

namespace app {

class FileCommands {
public:
    FileCommands(tv::Application& app, data::WorkData& work, data::ProgSettings& settings);

    // cmOpen, cmSave, cmSaveAs, cmOpenHex and cmSaveHex; false for any other command.
    bool Handle(std::uint16_t command);

    // Loads the binary image Name: at most the chip's bytes, the rest of the working memory
    // erased. A file that cannot be opened or read leaves the working memory, DataLoaded and
    // the names as they were, and shows the error box.
    void LoadBinFile(const std::string& Name);
    // Saves the chip's part of the working memory as the binary image Name; a failed save
    // leaves the file that was there untouched.
    void SaveBinFile(const std::string& Name);

private:
    void Open();
    void OpenHex();
    void Save();
    void SaveAs();
    void SaveHex();

    struct Choice {
        std::uint16_t command = 0;
        std::string name;
    };
    Choice AskFileName(const char* wildcard, const char* title, const std::string& name,
                       std::uint16_t helpCtx);
    // The save dialogs: with data to save, asks for a name (offering SaveFileName); true when
    // the user confirmed one, which is then SaveFileName.
    bool AskSaveName(const char* wildcard, const char* title);
    // The warning that there is nothing to save; true when it was shown.
    bool WarnIfEmpty();
    void ErrorBox(const std::string& text);

    tv::Application& app_;
    data::WorkData& work_;
    data::ProgSettings& settings_;
};

} // namespace app
