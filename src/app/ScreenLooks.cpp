#include "app/ScreenLooks.h"

#include "app/BoxText.h"
#include "app/Commands.h"
#include "app/HelpContexts.h"
#include "app/PaletteFile.h"
#include "app/ScreenModeDialog.h"
#include "pc/files/FileReplace.h"
#include "pc/files/RegularFile.h"
#include "pc/language/Translate.h"
#include "pc/video/TerminalVideo.h"
#include "tv/Desktop.h"
#include "tv/MessageBox.h"
#include "tv/dialogs/ColourDialog.h"

#include <algorithm>
#include <array>

namespace app {

namespace {

// The settings word goes to the framework's screen mode as it is.
static_assert(data::kVideoBW80 == tv::smBW80 && data::kVideoCO80 == tv::smCO80 &&
              data::kVideoMono == tv::smMono && data::kVideoFont8x8 == tv::smFont8x8);

// The About box's lines, each centred.
std::string AboutText() {
    return BoxText({pc::Tr("Programator AT89CX051"), pc::Tr("Verze 2.5 rev. 2"), "",
                    pc::Tr("Naprogramoval"), pc::Tr("Projekt cipovar pro Linux"),
                    pc::Tr("prevod z DOSu na terminal"), pc::Tr("Volne sireno pod licenci MIT,"),
                    pc::Tr("podrobnosti v souboru LICENSE."), pc::Tr("Bez jakekoli zaruky.")});
}

} // namespace

std::vector<tv::ColourGroup> ColourDialogGroups() {
    return {
        {pc::Tr("Desktop"), {{pc::Tr("Barva"), 1}}},
        {pc::Tr("Menu"),
         {{pc::Tr("Normalni"), 2},
          {pc::Tr("Zakazana"), 3},
          {pc::Tr("Zkracena volba"), 4},
          {pc::Tr("Vybrana"), 5},
          {pc::Tr("Vybrana zakazana"), 6},
          {pc::Tr("Zkracena vybrana"), 7}}},
        {pc::Tr("Dialog"), {{pc::Tr("Ramecek/papir"), 33},      {pc::Tr("Ikony ramecku"), 34},
                            {pc::Tr("Papir rolovatka"), 35},    {pc::Tr("Ikony rolovatka"), 36},
                            {pc::Tr("Staticky text"), 37},      {pc::Tr("Popis normalni"), 38},
                            {pc::Tr("Popis vybrany"), 39},      {pc::Tr("Zkr. volba popisu"), 40},
                            {pc::Tr("Tlacitko normalni"), 41},  {pc::Tr("Tlacitko default"), 42},
                            {pc::Tr("Tlacitko vybrane"), 43},   {pc::Tr("Tlacitko zakazane"), 44},
                            {pc::Tr("Zkr. volba tlac."), 45},   {pc::Tr("Stin tlacitka"), 46},
                            {pc::Tr("Skrtadlo normalni"), 47},  {pc::Tr("Skrtadlo vybrane"), 48},
                            {pc::Tr("Zkr. volba skrt."), 49},   {pc::Tr("Vstup normalni"), 50},
                            {pc::Tr("Vstup vybrany"), 51},      {pc::Tr("Sipky vstupu"), 52},
                            {pc::Tr("Volba historie"), 53},     {pc::Tr("Okraje volby hist."), 54},
                            {pc::Tr("Papir hist. rolov."), 55}, {pc::Tr("Ikony hist. rolov."), 56},
                            {pc::Tr("Seznam normalni"), 57},    {pc::Tr("Seznam zvoleny"), 58},
                            {pc::Tr("Seznam vybrany"), 59},     {pc::Tr("Oddelovac seznamu"), 60},
                            {pc::Tr("Informacni panel"), 61}}},
        {pc::Tr("Okna"),
         {{pc::Tr("Pasivni ramecek"), 8},
          {pc::Tr("Aktivni ramecek"), 9},
          {pc::Tr("Ikony ramecku"), 10},
          {pc::Tr("Papir rolovatka"), 11},
          {pc::Tr("Ikony rolovatka"), 12},
          {pc::Tr("Normalni text"), 13}}},
    };
}

ScreenLooks::ScreenLooks(tv::Application& app, data::ProgSettings& settings,
                         SplashCountdown& countdown, pc::video::DacPalette& dac,
                         pc::video::VesaBios& vesa, std::string paletteFile)
    : app_(app), settings_(settings), countdown_(countdown), dac_(dac),
      paletteFile_(std::move(paletteFile)), vgaPresent_(pc::video::DetectVga(app.Screen())),
      splash_(app, dac, vesa) {}

void ScreenLooks::LoadPalette() {
    // Like the settings file: a regular file only, and no more of it than the length byte and
    // the largest palette; anything else counts as no palette file.
    std::array<std::uint8_t, kPaletteFileMaxSize> bytes{};
    const std::size_t got = pc::RegularFile(paletteFile_).ReadUpTo(bytes.data(), bytes.size());
    // The palette in use is still that of the mode the program started in.
    if (PaletteFromFile(std::span(bytes.data(), got), app_.PaletteInUse())) {
        app_.Redraw();
    }
}

void ScreenLooks::SavePalette() {
    app_.Redraw();
    // Nothing is told either way: the colours on screen are already the new ones.
    [[maybe_unused]] const pc::FileResult saved =
        pc::ReplaceFile(paletteFile_, PaletteFileBytes(app_.PaletteInUse()));
}

void ScreenLooks::ApplyVideoMode() {
    app_.SetScreenMode(settings_.VideoMode);
    app_.Redraw();
    settings_.VideoMode = app_.ScreenMode();
}

bool ScreenLooks::Handle(std::uint16_t command) {
    switch (command) {
    case cmColors:
        ColourDialog();
        return true;
    case cmScreenMode:
        ScreenModeDialog();
        return true;
    default:
        return false;
    }
}

void ScreenLooks::ColourDialog() {
    const bool monochrome = tv::PaletteKindOfMode(app_.ScreenMode()) == tv::PaletteKind::Monochrome;
    tv::ColourDialog dialog(ColourDialogGroups(), app_.PaletteInUse(), monochrome);
    dialog.SetHelpCtx(hc::Colors);
    if (app_.GetDesktop()->ExecView(dialog) == tv::cmOK) {
        app_.PaletteInUse() = dialog.Palette();
        SavePalette();
    }
}

void ScreenLooks::ScreenModeDialog() {
    TScreenModeDialog dialog(app_.ScreenMode());
    if (app_.ExecView(dialog) == tv::cmOK) {
        settings_.VideoMode = dialog.ChosenMode();
        ApplyVideoMode();
        if ((dialog.ChosenMode() & tv::smFont8x8) != 0 &&
            (app_.ScreenMode() & tv::smFont8x8) == 0) {
            // The terminal cannot change its size (or would not): say so, rather than leave
            // the check box unchecked the next time without a word.
            const std::string rows =
                pc::Fill(pc::Tr("obrazovka zustava na {1} radcich."), app_.Size().y);
            Box(app_, hc::ScreenMode, tv::BoxKind::Information,
                {pc::Tr("Terminal nelze prepnout"), pc::Tr("na 43/50 radek;"), rows},
                tv::BoxButton::OK);
        }
    }
}

void ScreenLooks::ShowAbout() {
    countdown_.AboutRequested();
    if (countdown_.Value() != 0) {
        app_.SetHelpCtx(hc::About);
        tv::MessageBoxRect(app_, tv::Rect{3, 1, 43, 16}, tv::BoxKind::Information, AboutText(),
                           tv::BoxButton::OK);
        return;
    }
    splash_.ShowSplash();
    // The text mode, its colours and the program's screen mode again.
    app_.SetScreenMode(settings_.VideoMode);
    app_.Redraw();
    countdown_.PictureShown();
}

void ScreenLooks::FadeOut() {
    if (!vgaPresent_) {
        return;
    }
    // Where the terminal takes palette changes each step is sixteen palette entries, not a
    // redraw of every cell.
    app_.Screen().UseTerminalPalette();
    using pc::video::DacPalette;
    dac_.ReadDac(DacPalette::kSource);
    for (int entry = 0; entry < static_cast<int>(pc::video::kDacEntries); ++entry) {
        dac_.SetDacEntry(DacPalette::kTarget, entry, 0, 0, 0);
    }
    for (int level = 0; level <= DacPalette::kTopLevel; ++level) {
        dac_.MixDacPalettes(level);
        dac_.WriteDac();
    }
    // The screen is cleared before the colours come back, so the last frame the user sees
    // is black; the shut-down would clear it anyway.
    app_.Screen().Buffer().Fill(pc::Cell{U' ', 0x07});
    dac_.MixDacPalettes(0);
    dac_.WriteDac();
}

} // namespace app
