#pragma once
// The file dialog: 49 columns by 19 rows with a given title, a name line of up to 79
// characters under a given label with its history, the file list "~S~oubory" in two columns
// with its scroll bar below, the information pane (the directory shown, and size and time of
// the focused entry), and the buttons "O~K~" (cmFileAccept) and "~Z~rusit" (cmCancel), in the
// language in force (the title and the label as the caller gives them).
//
// Confirming a name (OK, or Enter anywhere but on a button) ends the dialog with cmFileAccept
// when the name is a file name; a directory or a wildcard is shown instead, and a name that is
// not acceptable gets an error box and the dialog stays open. A double click on a file in the
// list ends it with cmOK. FileName() then gives the full path. The dialog never changes the
// program's current directory.
#include "tv/Dialog.h"
#include "tv/dialogs/FileBrowser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

class InputLine;
class FileListView;
class FileInfoPane;

class FileDialog : public Dialog {
public:
    static constexpr int kWidth = 49;
    static constexpr int kHeight = 19;
    static constexpr int kNameLength = 79;

    // directory: absolute; empty means the program's current directory.
    FileDialog(std::string wildcard, std::string title, std::string nameLabel,
               std::uint8_t historyId, std::string directory = {},
               std::size_t limit = FileBrowser::kDefaultLimit);

    std::string NameLineText() const;
    // Puts a name into the name line in place of the wildcard, as a caller offers the name used
    // last; an empty name leaves the wildcard there.
    void PrefillName(std::string_view name);
    // The chosen file as a full path, once the dialog has ended with cmFileAccept or cmOK.
    const std::string& FileName() const { return fileName_; }
    const FileBrowser& Browser() const { return browser_; }

    std::uint16_t Execute() override;
    void HandleEvent(Event& event) override;
    bool Valid(std::uint16_t command) override;

private:
    friend class FileListView;
    void EntryFocused(int item);
    // What confirming the name line means: its text, or the whole name of the list entry it
    // was filled from while it still holds that entry.
    std::string ConfirmedText() const;
    void ShowError(const std::string& text);
    // After the directory or the wildcard changed.
    void ListChanged();

    FileBrowser browser_;
    std::string pendingError_;
    std::string fileName_;
    // The name line's text for the entry last focused in the list, whole, and as the name line
    // holds it.
    std::string listChoice_;
    std::string listChoiceShown_;
    InputLine* nameLine_;
    FileListView* list_;
    FileInfoPane* info_;
};

} // namespace tv
