#include "tv/dialogs/FileDialog.h"

#include "pc/language/Translate.h"
#include "tv/Application.h"
#include "tv/Button.h"
#include "tv/History.h"
#include "tv/InputLine.h"
#include "tv/Label.h"
#include "tv/ListViewer.h"
#include "tv/MessageBox.h"
#include "tv/ScrollBar.h"
#include "tv/Text.h"

#include <array>
#include <filesystem>

namespace tv {

// The file list: two columns of entry names; focusing an entry puts it into the name line.
class FileListView : public ListViewer {
public:
    FileListView(const Rect& bounds, ScrollBar* scrollBar, FileDialog& dialog)
        : ListViewer(bounds, 2, scrollBar, nullptr), dialog_(dialog) {}

    // A name longer than its column is cut and ends in the cut mark; a directory keeps its
    // slash after the mark.
    std::string GetText(int item, int maxWidth) override {
        const auto& entries = dialog_.browser_.Entries();
        if (item < 0 || item >= static_cast<int>(entries.size())) {
            return {};
        }
        const FileEntry& entry = entries[static_cast<std::size_t>(item)];
        return entry.directory ? CutToWidth(entry.name, maxWidth - 1) + "/"
                               : CutToWidth(entry.name, maxWidth);
    }
    void FocusItem(int item) override {
        ListViewer::FocusItem(item);
        if (Selected()) {
            dialog_.EntryFocused(Focused());
        }
    }
    void SelectionChanged(bool selected) override {
        ListViewer::SelectionChanged(selected);
        if (selected && Range() > 0) {
            dialog_.EntryFocused(Focused());
        }
    }

private:
    FileDialog& dialog_;
};

// Two rows: the directory and wildcard shown, and the focused entry's information line.
class FileInfoPane : public View {
public:
    FileInfoPane(const Rect& bounds, const FileBrowser& browser, const ListViewer* list)
        : View(bounds), browser_(browser), list_(list) {}

    void Draw() override {
        const std::uint8_t attr = GetColor(1);
        FillRect(Extent(), U' ', attr);
        const std::string where =
            (std::filesystem::path(browser_.Directory()) / browser_.Wildcard()).string();
        // A long path keeps its end, where the directory's own name is.
        WriteText(1, 0, CutFromLeft(where, Size().x - 1), attr);
        const int item = list_ != nullptr ? list_->Focused() : -1;
        const auto& entries = browser_.Entries();
        if (item >= 0 && item < static_cast<int>(entries.size())) {
            WriteText(0, 1, FileInfoLine(entries[static_cast<std::size_t>(item)]), attr);
        }
    }
    std::span<const std::uint8_t> GetPalette() const override {
        static constexpr std::array<std::uint8_t, 1> kPalette{30};
        return kPalette;
    }

private:
    const FileBrowser& browser_;
    const ListViewer* list_;
};

namespace {

std::string CurrentDirectory() {
    std::error_code error;
    const auto path = std::filesystem::current_path(error);
    return error ? std::string("/") : path.string();
}

} // namespace

FileDialog::FileDialog(std::string wildcard, std::string title, std::string nameLabel,
                       std::uint8_t historyId, std::string directory, std::size_t limit)
    : Dialog(Rect(0, 0, kWidth, kHeight), std::move(title)),
      browser_(directory.empty() ? CurrentDirectory() : std::move(directory), std::move(wildcard),
               limit) {
    SetOption(Option::Centred, true);

    nameLine_ = Insert(std::make_unique<InputLine>(Rect(3, 3, 31, 4), kNameLength));
    Insert(std::make_unique<Label>(Rect(2, 2, 31, 3), std::move(nameLabel), nameLine_));
    Insert(std::make_unique<History>(Rect(31, 3, 34, 4), nameLine_, historyId));

    auto* scrollBar = Insert(std::make_unique<ScrollBar>(Rect(3, 15, 34, 16)));
    list_ = Insert(std::make_unique<FileListView>(Rect(3, 6, 34, 15), scrollBar, *this));
    Insert(std::make_unique<Label>(Rect(2, 5, 12, 6), pc::Tr("~S~oubory"), list_));

    Insert(std::make_unique<Button>(Rect(35, 3, 46, 5), pc::Tr("O~K~"), cmFileAccept, true));
    Insert(std::make_unique<Button>(Rect(35, 6, 46, 8), pc::Tr("~Z~rusit"), cmCancel));

    info_ = Insert(std::make_unique<FileInfoPane>(Rect(1, 16, 48, 18), browser_, list_));

    pendingError_ = browser_.Refresh();
    list_->SetRange(static_cast<int>(browser_.Entries().size()));
    nameLine_->SetText(browser_.Wildcard());
    nameLine_->Select();
}

std::string FileDialog::NameLineText() const {
    return nameLine_->Text();
}

void FileDialog::PrefillName(std::string_view name) {
    if (!name.empty()) {
        nameLine_->SetText(name);
        nameLine_->DrawView();
    }
}

std::uint16_t FileDialog::Execute() {
    if (!pendingError_.empty()) {
        // A listing that failed while the dialog was built is reported once it is on screen.
        const std::string text = std::move(pendingError_);
        pendingError_.clear();
        ShowError(text);
    }
    return Dialog::Execute();
}

void FileDialog::ShowError(const std::string& text) {
    if (Application* app = App()) {
        MessageBox(*app, BoxKind::Error, "\x03" + text, BoxButton::OK);
    }
}

void FileDialog::EntryFocused(int item) {
    const auto& entries = browser_.Entries();
    if (item >= 0 && item < static_cast<int>(entries.size())) {
        listChoice_ = browser_.NameLineText(entries[static_cast<std::size_t>(item)]);
        nameLine_->SetText(listChoice_);
        listChoiceShown_ = nameLine_->Text();
        nameLine_->DrawView();
    }
    info_->DrawView();
}

std::string FileDialog::ConfirmedText() const {
    // The name line holds at most its 79 characters (and shows a name that is no valid UTF-8
    // in replacement characters): an entry taken from the list and left as it was counts
    // whole.
    std::string typed = nameLine_->Text();
    return !listChoice_.empty() && typed == listChoiceShown_ ? listChoice_ : typed;
}

void FileDialog::ListChanged() {
    list_->SetRange(static_cast<int>(browser_.Entries().size()));
    list_->FocusItem(0);
    listChoice_.clear();
    listChoiceShown_.clear();
    nameLine_->SetText(browser_.Wildcard());
    nameLine_->Select();
    DrawView();
}

void FileDialog::HandleEvent(Event& event) {
    if (event.what == EventKind::Broadcast && event.command == cmListItemSelected &&
        event.infoPtr == list_) {
        ClearEvent(event);
        const int item = list_->Focused();
        const auto& entries = browser_.Entries();
        if (item < 0 || item >= static_cast<int>(entries.size())) {
            return;
        }
        const FileEntry entry = entries[static_cast<std::size_t>(item)];
        if (entry.directory) {
            const FileBrowser::Outcome outcome = browser_.Confirm(browser_.NameLineText(entry));
            ListChanged();
            if (!outcome.error.empty()) {
                ShowError(outcome.error);
            }
            return;
        }
        fileName_ = (std::filesystem::path(browser_.Directory()) / entry.name).string();
        EndModal(cmOK);
        return;
    }
    Dialog::HandleEvent(event);
}

bool FileDialog::Valid(std::uint16_t command) {
    if (command != cmFileAccept) {
        return Dialog::Valid(command);
    }
    const FileBrowser::Outcome outcome = browser_.Confirm(ConfirmedText());
    if (outcome.accepted) {
        fileName_ = outcome.path;
        return true;
    }
    if (outcome.error.empty() || outcome.error == pc::Tr(kTooManyFilesText)) {
        ListChanged(); // a directory or wildcard was taken
    }
    if (!outcome.error.empty()) {
        ShowError(outcome.error);
    }
    return false;
}

} // namespace tv
