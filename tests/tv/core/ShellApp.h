#pragma once
// A small application with a menu bar and a status line of the kind the programs build, for
// the tests of menus, hints and commands.
#include "tv/Application.h"
#include "tv/Keys.h"
#include "tv/Menu.h"
#include "tv/StatusLine.h"

#include <string>
#include <vector>

namespace tvtest {

inline constexpr std::uint16_t cmOpen = 106;
inline constexpr std::uint16_t cmSave = 107;
inline constexpr std::uint16_t cmProgram = 111;
inline constexpr std::uint16_t cmProtectWrite = 114;
inline constexpr std::uint16_t cmProtectAll = 115;
inline constexpr std::uint16_t cmHelpIndex = 105;

class HintLine : public tv::StatusLine {
public:
    using tv::StatusLine::StatusLine;
    std::string Hint(std::uint16_t context) override {
        switch (context) {
        case 5:
            return "Prace se souborem";
        case 6:
            return "Ovladani programatoru";
        case 9:
            return "Otevreni souboru z disku";
        case 18:
            return "Programovani ATMELu z pracovni pameti";
        case 20:
            return "Nastaveni ochrannych bitu";
        case 21:
            return "Ochrana proti prepisu dat";
        default:
            return {};
        }
    }
};

// An application that keeps every command reaching it, in order, and handles none itself.
class RecordingApp : public tv::Application {
public:
    using tv::Application::Application;
    void HandleEvent(tv::Event& event) override {
        tv::Application::HandleEvent(event);
        if (event.what == tv::EventKind::Command) {
            commands.push_back(event.command);
            event.Clear();
        }
    }

    std::vector<std::uint16_t> commands;
};

class ShellApp : public RecordingApp {
public:
    ShellApp(pc::Screen& screen, pc::Clock& clock) : RecordingApp(screen, clock) { Initialise(); }

    std::unique_ptr<tv::MenuBar> InitMenuBar(const tv::Rect& r) override {
        using tv::MenuCommand;
        using tv::MenuSeparator;
        using tv::SubMenu;
        return std::make_unique<tv::MenuBar>(
            r, std::vector<tv::MenuItem>{
                   SubMenu("~S~oubor", 5,
                           {MenuCommand("~O~tevrit", cmOpen, tv::kbF3, "F3", 9),
                            MenuCommand("~U~lozit", cmSave, tv::kbF2, "F2", 10), MenuSeparator(),
                            MenuCommand("~K~onec", tv::cmQuit, tv::kbAltX, "Alt-X", 13)}),
                   SubMenu("~D~ata", 6,
                           {MenuCommand("~P~rogramovani", cmProgram, 0x1900, "Alt-P", 18),
                            SubMenu("~O~chranne bity", 20,
                                    {MenuCommand("Zakaz dalsiho programovani", cmProtectWrite,
                                                 0x6400, "Ctrl-F7", 21),
                                     MenuCommand("Zakaz programovani i cteni", cmProtectAll, 0x6500,
                                                 "Ctrl-F8", 22)})}),
                   MenuCommand("~N~apoveda", cmHelpIndex, tv::kbShiftF1, "", 8)});
    }

    std::unique_ptr<tv::StatusLine> InitStatusLine(const tv::Rect& r) override {
        return std::make_unique<HintLine>(
            r, std::vector<tv::StatusDef>{{0,
                                           0xFFFF,
                                           {{"~F1~ Napoveda", tv::kbF1, tv::cmHelp},
                                            {"", tv::kbAltX, tv::cmQuit},
                                            {"", tv::kbF10, tv::cmMenu},
                                            {"", tv::kbF5, tv::cmZoom},
                                            {"", tv::kbF6, tv::cmNext},
                                            {"", tv::kbAltF3, tv::cmClose}}}});
    }
};

} // namespace tvtest
