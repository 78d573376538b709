// The windowed program's menu bar, menus, status hints and message boxes in both languages,
// as the headless harness draws them on 80 by 25: every bar entry opens its own box under
// itself by Alt with its hot letter, every item stands whole in its box on the screen, hot
// letters are unique in the bar and in each menu, the bar leaves the free-memory and clock views
// their place, every hint stands whole on the status line, and every box text fits the box.
#include "WindowRig.h"
#include "app/BoxText.h"
#include "app/MemoryViewer.h"
#include "app/ProgrammerApp.h"
#include "app/ScreenLooks.h"
#include "pc/language/Language.h"
#include "pc/language/Translate.h"
#include "tv/Keys.h"
#include "tv/Menu.h"
#include "tv/StaticText.h"
#include "tv/Text.h"
#include "tv/testing/Harness.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using pc::Language;

// Where the start-up puts the free-memory view: the bar's entries must end before it.
constexpr int kHeapViewColumn = 80 - 22;
constexpr int kStatusRow = 24;

struct TextsRig : app_test::BoardRig {
    explicit TextsRig(Language language) : BoardRig(""), speaking(language) {
        app =
            std::make_unique<app::TProgrammerApp>(h.Screen(), h.Clock(), link, ops, settings, work,
                                                  dir.File("CIPOVAR.HLP"), dir.File("cipovar.pal"));
        h.Attach(*app);
        bar = app->InitMenuBar(tv::Rect{0, 0, 80, 1});
    }

    pc::ScopedLanguage speaking;
    test_support::TempDir dir;
    std::unique_ptr<app::TProgrammerApp> app;
    std::unique_ptr<tv::MenuBar> bar; // the same entries as the application's own bar
};

std::string LanguageName(const testing::TestParamInfo<Language>& info) {
    return info.param == Language::Czech ? "Czech" : "English";
}

// The hot letters of a menu's items (or the bar's entries), each once.
void ExpectUniqueHotLetters(const std::vector<tv::MenuItem>& items, const std::string& menu) {
    std::set<char32_t> seen;
    for (const tv::MenuItem& item : items) {
        const char32_t letter = tv::FoldCase(tv::HotLetter(item.name));
        if (letter != 0) {
            EXPECT_TRUE(seen.insert(letter).second)
                << "hot letter of \"" << item.name << "\" again in " << menu;
        }
    }
}

// The box of `items` as drawn with its top-left corner at (x, y): every item whole between
// the frame's sides, its key text at the right, all of it on the screen.
void ExpectBoxShowsItems(const tv::testing::Harness& h, int x, int y,
                         const std::vector<tv::MenuItem>& items, const std::string& menu) {
    ASSERT_EQ(h.Glyph(x, y), U'\u250C') << menu << " opens at column " << x << "\n" << h.Text();
    int right = x + 1;
    while (right < h.Width() && h.Glyph(right, y) == U'\u2500') {
        ++right;
    }
    ASSERT_LT(right, h.Width()) << menu << " leaves the screen";
    ASSERT_EQ(h.Glyph(right, y), U'\u2510') << menu << "\n" << h.Text();
    ASSERT_LE(y + static_cast<int>(items.size()) + 1, h.Height() - 2) << menu;
    const int inner = right - x - 1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const tv::MenuItem& item = items[i];
        const int row = y + 1 + static_cast<int>(i);
        if (item.IsSeparator()) {
            EXPECT_EQ(h.Glyph(x, row), U'\u251C') << menu;
            continue;
        }
        EXPECT_EQ(h.Glyph(right, row), U'\u2502') << menu;
        const std::string inside = h.Cells(x + 1, row, inner);
        const std::string name = tv::StripTildes(item.name);
        EXPECT_EQ(inside.find(name), 2u) << menu << ": \"" << inside << "\"";
        if (!item.IsSubmenu() && !item.keyText.empty()) {
            const std::size_t keyAt = inside.rfind(item.keyText);
            ASSERT_NE(keyAt, std::string::npos) << menu << ": \"" << inside << "\"";
            EXPECT_EQ(keyAt + item.keyText.size() + 2, inside.size()) << "\"" << inside << "\"";
            EXPECT_GE(keyAt, 2 + name.size() + 2) << "\"" << inside << "\"";
        }
    }
}

class WindowedTexts : public testing::TestWithParam<Language> {};

TEST_P(WindowedTexts, TheMenuBarOpensEveryMenuWholeUnderItsEntryAndEachHotLetterIsItsOwn) {
    TextsRig rig(GetParam());
    tv::testing::Harness& h = rig.h;
    const std::vector<tv::MenuItem>& entries = rig.bar->Entries();
    ExpectUniqueHotLetters(entries, "the menu bar");
    const int last = static_cast<int>(entries.size()) - 1;
    EXPECT_LE(rig.bar->EntryX(last) + tv::HotTextWidth(entries.back().name) + 2, kHeapViewColumn)
        << "the bar runs into the free-memory view";
    for (int e = 0; e <= last; ++e) {
        const tv::MenuItem* entry = &entries[static_cast<std::size_t>(e)];
        const char32_t letter = tv::HotLetter(entry->name);
        ASSERT_NE(letter, 0u) << entry->name;
        if (!entry->IsSubmenu()) {
            continue;
        }
        ExpectUniqueHotLetters(entry->items, entry->name);
        const int x = rig.bar->EntryX(e) - 1; // the box's frame one left of the entry
        h.Then([&h, letter] { h.Key(tv::AltKeyOf(tv::FoldCase(letter))); });
        h.Then([&h, entry, x] { ExpectBoxShowsItems(h, x, 1, entry->items, entry->name); });
        for (std::size_t i = 0; i < entry->items.size(); ++i) {
            const tv::MenuItem* item = &entry->items[i];
            if (!item->IsSubmenu()) {
                continue;
            }
            // The submenu opens beside its item, from the box's right edge.
            ExpectUniqueHotLetters(item->items, item->name);
            h.Then([&h, item] {
                h.Type(tv::EncodeUtf8(std::u32string(1, tv::HotLetter(item->name))));
            });
            h.Then([&h, item, x, i] {
                int right = x + 1;
                while (right < h.Width() && h.Glyph(right, 1) == U'\u2500') {
                    ++right;
                }
                ExpectBoxShowsItems(h, right - 1, 2 + static_cast<int>(i), item->items, item->name);
                h.Key(tv::kbEsc);
            });
        }
        h.Then([&h] { h.Key(tv::kbEsc); });
    }
    h.Drive([&] { return rig.app->Run(); });
}

// The hint of every item as the status line shows it, whole, while that item is highlighted.
TEST_P(WindowedTexts, EveryHintStandsWholeOnTheStatusLine) {
    TextsRig rig(GetParam());
    tv::testing::Harness& h = rig.h;
    app::TProgStatusLine hints(tv::Rect{0, 0, 80, 1}, {});
    const auto expectHint = [&h, &hints](const tv::MenuItem* item) {
        const std::string hint = hints.Hint(item->helpCtx);
        ASSERT_FALSE(hint.empty()) << item->name;
        const std::string row = h.Row(kStatusRow);
        EXPECT_EQ(row.find(tv::StripTildes(pc::Tr("~F1~ Napoveda"))), 1u) << row;
        EXPECT_NE(row.find(hint), std::string::npos) << item->name << "\n" << row;
    };
    const std::vector<tv::MenuItem>& entries = rig.bar->Entries();
    // The bar's entries, highlighted one after another from F10.
    h.Then([&h] { h.Key(tv::kbF10); });
    for (const tv::MenuItem& entry : entries) {
        h.Then([&h, &expectHint, item = &entry] {
            expectHint(item);
            h.Key(tv::kbRight);
        });
    }
    h.Then([&h] { h.Key(tv::kbEsc); });
    // Every item of every box, walked down from its first; a submenu's from its first too.
    for (const tv::MenuItem& entry : entries) {
        if (!entry.IsSubmenu()) {
            continue;
        }
        h.Then([&h, letter = tv::HotLetter(entry.name)] {
            h.Key(tv::AltKeyOf(tv::FoldCase(letter)));
        });
        for (const tv::MenuItem& item : entry.items) {
            if (item.IsSeparator()) {
                continue;
            }
            h.Then([&h, &expectHint, current = &item] {
                expectHint(current);
                h.Key(current->IsSubmenu() ? tv::kbEnter : tv::kbDown);
            });
            for (const tv::MenuItem& sub : item.items) {
                h.Then([&h, &expectHint, current = &sub, closing = &sub == &item.items.back()] {
                    expectHint(current);
                    h.Key(closing ? tv::kbEsc : tv::kbDown);
                });
            }
            if (item.IsSubmenu()) {
                h.Then([&h] { h.Key(tv::kbDown); });
            }
        }
        h.Then([&h] { h.Key(tv::kbEsc); });
    }
    h.Drive([&] { return rig.app->Run(); });
}

// The program's message boxes are 40 by 9: their text has 34 columns and 4 rows inside the
// frame and above the buttons (the About box, 40 by 15, has 10 rows). Counts that change the
// English form are shown with 1 and 12.
struct BoxCase {
    std::vector<std::string> lines;
    std::size_t rows = 4;
};

std::vector<std::string> Split(const std::string& message) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = message.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(message.substr(start, end - start));
    }
    lines.push_back(message.substr(start));
    return lines;
}

std::vector<BoxCase> BoxCases() {
    using pc::Tr;
    std::vector<BoxCase> cases = {
        {{Tr("Pripojte a zapnete programator, pote stisknete klavesu Enter.")}},
        {{Tr("Nyni vlozte procesor a stisknete Enter.")}},
        {{Tr("V programovacim pripravku jsem nenalezl procesor. Mam provest "
             "test jeho pripojeni?")}},
        {{Tr("Programator je pripojen. Procesor muzete vlozit kdykoli, "
             "je-li programator v klidovem stavu.")}},
        {{Tr("Programovaci pripravek neni pripojen na nastaveny komunikacni port.")}},
        {{pc::Fill(Tr("Nemohu otevrit soubor s napovedou {1}"), "/usr/share/cipovar/CIPOVAR.HLP")}},
        {{Tr("Vyjmete procesor z programatoru a stisknete Enter.")}},
        {{Tr("Operace byla zastavena uzivatelem."), Tr("Procesor je bez napajeni.")}},
        {{Tr("Potvrdte pritomnost ATMELu v programatoru.")}},
        {{Tr("Potvrdte pritomnost ATMELu v programatoru a pripravenost pro mazani procesoru.")}},
        {{Tr("Pracovni pamet je prazdna."), Tr("Neni co zapsat.")}},
        {{Tr("Pracovni pamet je prazdna."), Tr("Neni co overit.")}},
        {{Tr("Programovani je ukonceno.")}},
        {{pc::Fill(Tr("Procesor po zapisu na adresu {1} nehlasi pripravenost."), "07FFh"),
          Tr("Zapis nebyl dokoncen.")}},
        {{Tr("Obsah procesoru je shodny s obsahem pracovni pameti.")}},
        {{Tr("Mazani probehlo uspesne.")}},
        {{pc::Fill(Tr("Signatura cipu je {1}h"), "1E23"), "(00011110 00100011b).",
          "Procesor AT89C2051, 2 KB."}},
        {{Tr("Spojeni s programatorem je v poradku.")}},
        {{Tr("Terminal nelze prepnout"), Tr("na 43/50 radek;"),
          pc::Fill(Tr("obrazovka zustava na {1} radcich."), 25)}},
        {{Tr("Nenalezl jsem pozadovany soubor. Zkontrolujte jmeno souboru apod.")}},
        {{Tr("Soubor neobsahuje zadna data.")}},
        {{Tr("Soubor je poskozen (data nejsou uplna).")}},
        {{Tr("Nastala chyba pri cteni souboru. Zkontrolujte jmeno souboru apod.")}},
        {{Tr("Nastala chyba pri ukladani souboru. Zkontrolujte jmeno souboru apod.")}},
        {{Tr("Soubor se nepodarilo zapsat. Zkontrolujte platnost jednotky, souboru apod.")}},
        {{Tr("Chyba pri ukladani konfiguracniho souboru !")}},
        {{Tr("Konfigurace byla ulozena.")}},
        {{Tr("Programator AT89CX051"), Tr("Verze 2.5 rev. 2"), "", Tr("Naprogramoval"),
          Tr("Projekt cipovar pro Linux"), Tr("prevod z DOSu na terminal"),
          Tr("Volne sireno pod licenci MIT,"), Tr("podrobnosti v souboru LICENSE."),
          Tr("Bez jakekoli zaruky.")},
         10},
    };
    // Each Czech text is one form for every count.
    const char* const counted[] = {
        "Procesor neni vymazan \n({1} chyb). Smazat jej?",
        "Programovani bylo neuspesne \n({1} chyb). Vymazte procesor a zkuste to znovu",
        "Obsah procesoru se neshoduje s obsahem pracovni pameti \n({1} chyb).",
        "Mazani procesoru nebylo uspesne \n({1} chyb). Mam to zkusit znovu?",
        "Ani po provedeni nastaveneho poctu cyklu nebylo mazani uspesne \n({1} chyb).",
        "Mazani procesoru neprobehlo uspesne \n({1} chyb).",
    };
    for (const char* text : counted) {
        for (const int count : {1, 12, 2048}) {
            cases.push_back({Split(pc::Fill(pc::TrPlural(count, text, text, text), count))});
        }
    }
    return cases;
}

TEST_P(WindowedTexts, EveryBoxTextFitsItsBox) {
    const std::vector<BoxCase> czech = BoxCases();
    const pc::ScopedLanguage speaking(GetParam());
    const std::vector<BoxCase> cases = BoxCases();
    for (std::size_t i = 0; i < cases.size() && GetParam() == Language::English; ++i) {
        EXPECT_NE(cases[i].lines, czech[i].lines) << "not in the catalogue: " << czech[i].lines[0];
    }
    for (const BoxCase& box : cases) {
        const std::string text = app::BoxText(box.lines);
        const auto rows = tv::StaticText::Layout(text, 34);
        EXPECT_LE(rows.size(), box.rows) << box.lines.front();
        for (const tv::StaticText::Line& row : rows) {
            EXPECT_LE(static_cast<int>(row.text.size()), 34) << box.lines.front();
        }
    }
}

// The viewer's heading stands over the columns of the dump: the address, the first hexadecimal
// byte, the first glyph.
TEST_P(WindowedTexts, TheMemoryViewersHeadingStandsOverItsColumns) {
    const pc::ScopedLanguage speaking(GetParam());
    app_test::WindowRig rig;
    data::WorkData work;
    work.Erase();
    rig.h.Then([&] {
        EXPECT_EQ(rig.h.FindRow(pc::Tr("Prohlizeni obsahu pracovni pameti")), 1) << rig.h.Text();
        const std::string heading = rig.h.Cells(4, 2, 70);
        EXPECT_EQ(rig.h.FindInRow(3, "0000  FF FF"), 4) << rig.h.Row(3);
        EXPECT_EQ(heading.find("Data"), 6u) << heading;
        EXPECT_EQ(heading.rfind('('), 55u) << heading;
        EXPECT_NE(rig.h.FindRow(tv::StripTildes(pc::Tr("~Z~avrit"))), -1);
        rig.h.Key(tv::kbEsc);
    });
    rig.Drive([&] { app::ShowMemory(rig.h.App(), work); });
}

// The colour dialog's lists: groups 15 columns wide, items 20, each name after a blank.
TEST_P(WindowedTexts, TheColourNamesFitTheColourDialogsLists) {
    const pc::ScopedLanguage speaking(GetParam());
    for (const tv::ColourGroup& group : app::ColourDialogGroups()) {
        EXPECT_LE(tv::TextWidth(group.name), 14) << group.name;
        for (const tv::ColourItem& item : group.items) {
            EXPECT_LE(tv::TextWidth(item.name), 19) << item.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowedTexts,
                         testing::Values(Language::Czech, Language::English), LanguageName);

} // namespace
