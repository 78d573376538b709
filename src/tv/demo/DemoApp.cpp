#include "tv/demo/DemoApp.h"

#include "tv/Button.h"
#include "tv/Cluster.h"
#include "tv/Desktop.h"
#include "tv/Dialog.h"
#include "tv/InputLine.h"
#include "tv/Keys.h"
#include "tv/Label.h"
#include "tv/ListViewer.h"
#include "tv/Menu.h"
#include "tv/MessageBox.h"
#include "tv/ScrollBar.h"
#include "tv/StaticText.h"
#include "tv/StatusLine.h"
#include "tv/Window.h"

#include <cstdio>

namespace tv::demo {

namespace {

// Help contexts, one per menu item, for the status line's hints.
enum : std::uint16_t {
    hcDialog = 1,
    hcMessage,
    hcEvents,
    hcQuit,
    hcNext,
    hcZoom,
    hcMove,
    hcClose,
    hcModes,
    hcColour,
    hcBlackWhite,
    hcLaptop,
    hcLines,
    hcAbout,
    hcDialogBox,
};

class DemoStatusLine : public StatusLine {
public:
    using StatusLine::StatusLine;
    std::string Hint(std::uint16_t helpCtx) override {
        switch (helpCtx) {
        case hcDialog:
            return "Dialog se vstupnim polem, prepinaci a seznamem";
        case hcMessage:
            return "Okna se zpravami vsech druhu";
        case hcEvents:
            return "Okno s klavesami a mysi, jak je program dostava";
        case hcQuit:
            return "Ukonceni ukazky";
        case hcNext:
            return "Prepnuti na dalsi okno";
        case hcZoom:
            return "Zvetseni okna na celou plochu a zpet";
        case hcMove:
            return "Posun a zmena velikosti okna klavesami";
        case hcClose:
            return "Zavreni okna";
        case hcModes:
            return "Barvy a pocet radek obrazovky";
        case hcColour:
            return "Barevna paleta";
        case hcBlackWhite:
            return "Cernobila paleta";
        case hcLaptop:
            return "Paleta pro monochromaticky displej";
        case hcLines:
            return "43/50 radek, kde to terminal umi";
        case hcAbout:
            return "O teto ukazce";
        case hcDialogBox:
            return "Tab a Shift+Tab prechazi mezi prvky, Esc zavre";
        default:
            return "";
        }
    }
};

// The last events, newest at the bottom.
class EventLogView : public View {
public:
    explicit EventLogView(const Rect& bounds) : View(bounds) {}

    void Add(std::string line) {
        lines_.push_back(std::move(line));
        while (lines_.size() > 200) {
            lines_.pop_front();
        }
        DrawView();
    }
    void Draw() override {
        const std::uint8_t attr = GetColor(1);
        const Point size = Size();
        FillRect(Extent(), U' ', attr);
        const int shown = std::min(static_cast<int>(lines_.size()), size.y);
        const int first = static_cast<int>(lines_.size()) - shown;
        for (int row = 0; row < shown; ++row) {
            WriteText(0, row, lines_[static_cast<std::size_t>(first + row)], attr, size.x);
        }
    }
    std::span<const std::uint8_t> GetPalette() const override {
        static constexpr std::uint8_t kPalette[] = {6}; // the window's text colour
        return kPalette;
    }

private:
    std::deque<std::string> lines_;
};

} // namespace

class EventLogWindow : public Window {
public:
    // handle points at this window for as long as it exists: the desktop destroys the window
    // when the user closes it.
    EventLogWindow(const Rect& bounds, EventLogWindow*& handle)
        : Window(bounds, "Udalosti", 1), handle_(handle) {
        log_ = Insert(std::make_unique<EventLogView>(Extent().Grown(-1, -1)));
        SetColours(WindowColours::Cyan);
        handle_ = this;
    }
    ~EventLogWindow() override { handle_ = nullptr; }
    void Add(std::string line) { log_->Add(std::move(line)); }

    void ChangeBounds(const Rect& bounds) override {
        Window::ChangeBounds(bounds);
        log_->ChangeBounds(Extent().Grown(-1, -1));
    }

private:
    EventLogView* log_;
    EventLogWindow*& handle_;
};

namespace {

class NumberList : public ListViewer {
public:
    NumberList(const Rect& bounds, ScrollBar* scrollBar)
        : ListViewer(bounds, 1, nullptr, scrollBar) {
        SetRange(30);
    }
    std::string GetText(int item, int maxWidth) override {
        std::string text = "Polozka " + std::to_string(item + 1);
        if (static_cast<int>(text.size()) > maxWidth) {
            text.resize(static_cast<std::size_t>(std::max(maxWidth, 0)));
        }
        return text;
    }
};

} // namespace

std::string DescribeEvent(const Event& event) {
    char text[80];
    switch (event.what) {
    case EventKind::KeyDown:
        if (event.character >= 0x20 && event.character < 0x7F) {
            std::snprintf(text, sizeof text, "klavesa %04X shift %02X '%c'", event.keyCode,
                          event.shiftState, static_cast<char>(event.character));
        } else {
            std::snprintf(text, sizeof text, "klavesa %04X shift %02X", event.keyCode,
                          event.shiftState);
        }
        return text;
    case EventKind::MouseDown:
        std::snprintf(text, sizeof text, "mys dole %d,%d tlacitka %d%s", event.where.x,
                      event.where.y, event.buttons, event.doubleClick ? " dvojklik" : "");
        return text;
    case EventKind::MouseUp:
        std::snprintf(text, sizeof text, "mys nahore %d,%d", event.where.x, event.where.y);
        return text;
    case EventKind::Command:
        std::snprintf(text, sizeof text, "prikaz %u", static_cast<unsigned>(event.command));
        return text;
    default:
        return "";
    }
}

DemoApp::DemoApp(pc::Screen& screen, pc::Clock& clock) : Application(screen, clock) {
    Initialise();
    OpenEventLog();
}

std::unique_ptr<MenuBar> DemoApp::InitMenuBar(const Rect& bounds) {
    std::vector<MenuItem> entries = {
        SubMenu("~S~oubor", hcNoContext,
                {
                    MenuCommand("~D~ialog...", cmDemoDialog, kbF2, "F2", hcDialog),
                    MenuCommand("~Z~pravy...", cmDemoMessage, kbF3, "F3", hcMessage),
                    MenuCommand("~U~dalosti", cmDemoEvents, kbF4, "F4", hcEvents),
                    MenuSeparator(),
                    MenuCommand("~K~onec", cmQuit, kbAltX, "Alt-X", hcQuit),
                }),
        SubMenu("~O~kna", hcNoContext,
                {
                    MenuCommand("~D~alsi", cmNext, kbF6, "F6", hcNext),
                    MenuCommand("~Z~vetsit", cmZoom, kbF5, "F5", hcZoom),
                    MenuCommand("~P~osunout", cmResize, kbCtrlF5, "Ctrl-F5", hcMove),
                    MenuCommand("Za~v~rit", cmClose, kbAltF3, "Alt-F3", hcClose),
                }),
        SubMenu("~R~ezim", hcNoContext,
                {
                    SubMenu("~P~aleta", hcModes,
                            {
                                MenuCommand("~B~arevna", cmDemoColour, 0, "", hcColour),
                                MenuCommand("~C~ernobila", cmDemoBlackWhite, 0, "", hcBlackWhite),
                                MenuCommand("~L~aptop", cmDemoLaptop, 0, "", hcLaptop),
                            }),
                    MenuCommand("~4~3/50 radek", cmDemoLines, 0, "", hcLines),
                }),
        MenuCommand("~I~nfo", cmDemoAbout, 0, "", hcAbout),
    };
    return std::make_unique<MenuBar>(bounds, std::move(entries));
}

std::unique_ptr<StatusLine> DemoApp::InitStatusLine(const Rect& bounds) {
    std::vector<StatusDef> definitions = {
        {0,
         0xFFFF,
         {
             {"~Alt-X~ Konec", kbAltX, cmQuit},
             {"~F2~ Dialog", kbF2, cmDemoDialog},
             {"~F3~ Zpravy", kbF3, cmDemoMessage},
             {"~F10~ Menu", kbF10, cmMenu},
             {"", kbF6, cmNext},
             {"", kbAltF3, cmClose},
         }},
    };
    return std::make_unique<DemoStatusLine>(bounds, std::move(definitions));
}

void DemoApp::GetEvent(Event& event) {
    Application::GetEvent(event);
    // A closed window waits for its destruction off the desktop: it logs nothing more.
    if (eventLog_ != nullptr && eventLog_->Owner() != nullptr &&
        (event.what == EventKind::KeyDown || event.what == EventKind::MouseDown ||
         event.what == EventKind::MouseUp || event.what == EventKind::Command)) {
        eventLog_->Add(DescribeEvent(event));
    }
}

void DemoApp::OpenEventLog() {
    if (eventLog_ != nullptr) {
        eventLog_->Select();
        return;
    }
    const Rect area = GetDesktop()->Extent();
    GetDesktop()->Insert(std::make_unique<EventLogWindow>(
        Rect{std::max(area.b.x - 40, 0), 0, area.b.x, std::min(area.b.y, 14)}, eventLog_));
}

void DemoApp::RunDialog() {
    auto dialog = std::make_unique<Dialog>(Rect{0, 0, 54, 18}, "Ukazkovy dialog");
    dialog->SetOption(Option::Centred, true);
    dialog->SetHelpCtx(hcDialogBox);

    auto* name = dialog->Insert(std::make_unique<InputLine>(Rect{3, 3, 33, 4}, 40));
    dialog->Insert(std::make_unique<Label>(Rect{2, 2, 20, 3}, "~J~meno", name));

    auto* options = dialog->Insert(std::make_unique<CheckBoxes>(
        Rect{3, 6, 33, 9}, std::vector<std::string>{"~O~verit", "O~p~akovat", "~Z~amknout"}));
    dialog->Insert(std::make_unique<Label>(Rect{2, 5, 20, 6}, "~V~olby", options));

    auto* speed = dialog->Insert(std::make_unique<RadioButtons>(
        Rect{3, 11, 51, 12}, std::vector<std::string>{"Pom~a~lu", "S~t~redne", "R~y~chle"}));
    dialog->Insert(std::make_unique<Label>(Rect{2, 10, 20, 11}, "~R~ychlost", speed));
    speed->SetValue(1);

    auto* scrollBar = dialog->Insert(std::make_unique<ScrollBar>(Rect{50, 3, 51, 9}));
    auto* list = dialog->Insert(std::make_unique<NumberList>(Rect{36, 3, 50, 9}, scrollBar));
    dialog->Insert(std::make_unique<Label>(Rect{35, 2, 50, 3}, "~S~eznam", list));

    dialog->Insert(std::make_unique<StaticText>(Rect{2, 13, 52, 14},
                                                "\x03Tab prechazi mezi prvky, Esc zavre."));
    dialog->Insert(std::make_unique<Button>(Rect{14, 15, 26, 17}, "O~K~", cmOK, true));
    dialog->Insert(std::make_unique<Button>(Rect{28, 15, 40, 17}, "~Z~rusit", cmCancel));
    name->Select();

    const std::uint16_t result = GetDesktop()->ExecView(*dialog);
    if (result != cmOK) {
        return;
    }
    const std::string summary = "Jmeno: " + name->Text() +
                                "\rVolby: " + std::to_string(options->Value()) +
                                ", rychlost: " + std::to_string(speed->Value()) +
                                "\rPolozka: " + std::to_string(list->Focused() + 1);
    MessageBox(*this, BoxKind::Information,
               "\x03"
               "Dialog skoncil s OK.\r" +
                   summary,
               BoxButton::OK);
}

void DemoApp::RunMessages() {
    const std::uint16_t answer =
        MessageBox(*this, BoxKind::Confirmation, "\x03Ukazkova zprava.\r\x03Pokracovat?",
                   BoxButton::Yes | BoxButton::No | BoxButton::Cancel);
    const char* chosen = answer == cmYes ? "Ano" : answer == cmNo ? "Ne" : "Zrus";
    MessageBox(*this, BoxKind::Information, std::string("\x03Vybrano: ") + chosen, BoxButton::OK);
}

void DemoApp::ChangeMode(std::uint16_t mode) {
    SetScreenMode(mode);
}

void DemoApp::HandleEvent(Event& event) {
    if (event.what == EventKind::Command) {
        switch (event.command) {
        case cmQuit:
            if (MessageBox(*this, BoxKind::Warning, "\x03Ukoncit ukazku?",
                           BoxButton::Yes | BoxButton::No) != cmYes) {
                ClearEvent(event);
                return;
            }
            break; // the application ends its run
        case cmDemoDialog:
            ClearEvent(event);
            RunDialog();
            return;
        case cmDemoMessage:
            ClearEvent(event);
            RunMessages();
            return;
        case cmDemoEvents:
            ClearEvent(event);
            OpenEventLog();
            return;
        case cmDemoColour:
        case cmDemoBlackWhite:
        case cmDemoLaptop: {
            const std::uint16_t kind = event.command == cmDemoColour       ? smCO80
                                       : event.command == cmDemoBlackWhite ? smBW80
                                                                           : smMono;
            ClearEvent(event);
            ChangeMode(static_cast<std::uint16_t>(kind | (ScreenMode() & smFont8x8)));
            return;
        }
        case cmDemoLines:
            ClearEvent(event);
            ChangeMode(static_cast<std::uint16_t>(ScreenMode() ^ smFont8x8));
            return;
        case cmDemoAbout:
            ClearEvent(event);
            MessageBox(*this, BoxKind::Information,
                       "\x03Ukazka okenniho prostredi\r\x03nad terminalem.", BoxButton::OK);
            return;
        default:
            break;
        }
    }
    Application::HandleEvent(event);
}

} // namespace tv::demo
