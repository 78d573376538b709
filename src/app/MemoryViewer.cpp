#include "app/MemoryViewer.h"

#include "app/HelpContexts.h"
#include "data/NumberText.h"
#include "pc/language/Translate.h"
#include "pc/screen/CellBuffer.h"
#include "tv/Application.h"
#include "tv/Button.h"
#include "tv/Dialog.h"
#include "tv/ScrollBar.h"
#include "tv/StaticText.h"
#include "tv/Text.h"

#include <cstddef>

namespace app {

namespace {

// Its columns stand over those of the lines below it.
constexpr const char* kHeading =
    pc::TrMark("Adr.  Data (Sestnactkove)                              (Znakove)");

} // namespace

std::string MemoryLineText(const data::Image& buffer, int item) {
    const std::size_t first = static_cast<std::size_t>(item) * 16;
    std::string hex;
    std::u32string glyphs;
    for (std::size_t i = first; i < first + 16; ++i) {
        hex += data::HexStr(buffer[i], 2) + ' ';
        glyphs += pc::Cp437Glyph(buffer[i]);
    }
    return data::HexStr(static_cast<std::int32_t>(first), 4) + "  " + hex + ' ' +
           tv::EncodeUtf8(glyphs);
}

TMemoryList::TMemoryList(const tv::Rect& bounds, tv::ScrollBar* scrollBar,
                         const data::Image& buffer)
    : tv::ListViewer(bounds, 1, nullptr, scrollBar), buffer_(buffer) {
    SetRange(kLines);
}

std::string TMemoryList::GetText(int item, int maxWidth) {
    if (item < 0 || item >= kLines) {
        return {};
    }
    const std::u32string line = tv::DecodeUtf8(MemoryLineText(buffer_, item));
    return tv::EncodeUtf8(std::u32string_view(line).substr(0, static_cast<std::size_t>(maxWidth)));
}

void ShowMemory(tv::Application& app, const data::WorkData& work) {
    tv::Dialog viewer(tv::Rect(2, 1, 77, 23), pc::Tr("Prohlizeni obsahu pracovni pameti"));
    viewer.SetHelpCtx(hc::ShowMemory);
    auto* scrollBar = viewer.Insert(std::make_unique<tv::ScrollBar>(tv::Rect(74, 2, 75, 18)));
    auto* list = viewer.Insert(
        std::make_unique<TMemoryList>(tv::Rect(1, 2, 74, 18), scrollBar, work.WorkBuffer));
    viewer.Insert(std::make_unique<tv::StaticText>(tv::Rect(2, 1, 74, 2), pc::Tr(kHeading)));
    viewer.Insert(
        std::make_unique<tv::Button>(tv::Rect(30, 19, 45, 21), pc::Tr("~Z~avrit"), tv::cmOK, true));
    list->Select();
    app.ExecView(viewer);
}

} // namespace app
