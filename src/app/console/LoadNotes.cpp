#include "app/console/LoadNotes.h"

#include "app/console/BoxText.h"
#include "app/console/ChipNames.h"
#include "data/NumberText.h"
#include "pc/language/Translate.h"

namespace app {
namespace {

constexpr std::size_t kKilobyte = 1024;

// The smallest size option whose chip holds bytes, or the largest one.
std::string SizeOptionFor(std::size_t bytes) {
    std::size_t kilobytes = 1;
    while (kilobytes * kKilobyte < bytes && kilobytes * kKilobyte < data::kWorkBufferSize) {
        kilobytes *= 2;
    }
    return "/" + std::to_string(kilobytes) + "KB";
}

std::string Address(std::size_t address) {
    return data::HexStr(static_cast<std::int32_t>(address), 4);
}

// Why the line was refused, as a whole sentence about `line` ("Radek 3", "X.HEX, radek 3").
std::string RefusalReason(const data::HexLoadReport& report, const std::string& line) {
    using data::HexFault;
    switch (report.Fault) {
    case HexFault::LineTooLong:
        return pc::Fill(
            pc::Tr("{1} je delsi nez {2} znaku, nejdelsi platny zaznam (255 bajtu dat)."), line,
            data::kHexMaxLineLength);
    case HexFault::NoColon:
        return pc::Fill(pc::Tr("{1} neni zaznam: chybi dvojtecka."), line);
    case HexFault::BadDigit:
        return pc::Fill(pc::Tr("{1}: v zaznamu je znak, ktery neni sestnactkova cislice."), line);
    case HexFault::Incomplete:
        return pc::Fill(pc::Tr("{1}: zaznam konci pred svym kontrolnim souctem."), line);
    case HexFault::BadChecksum:
        return pc::Fill(pc::Tr("{1}: spatny kontrolni soucet."), line);
    case HexFault::UnknownType:
        return pc::Fill(pc::Tr("{1}: neznamy typ zaznamu."), line);
    case HexFault::BadLength:
        return pc::Fill(pc::Tr("{1}: adresovy zaznam ma spatnou delku."), line);
    case HexFault::BaseAddress:
        return pc::Fill(pc::Tr("{1}: zaznam meni zakladni adresu, programator pojme jen adresy "
                               "0000-{2}."),
                        line, Address(data::kWorkBufferSize - 1));
    case HexFault::BeyondImage:
        return pc::Fill(
            pc::Tr("{1} (adresa {2}): data zaznamu lezi za {3}, ktere programator pojme."), line,
            Address(report.Address), SizeText(data::kWorkBufferSize));
    case HexFault::None:
        break;
    }
    return line + ".";
}

} // namespace

std::string BinaryCutLine(std::string_view name, const data::BinLoadReport& loaded) {
    if (!loaded.Cut()) {
        return {};
    }
    if (loaded.Count < data::kWorkBufferSize) {
        return pc::Fill(pc::Tr("{1}: soubor ma {2} bajtu, nacteno jen prvnich {3} (velikost cipu "
                               "{4}); volbu {5} zadejte pred jmenem souboru."),
                        name, loaded.FileSize, loaded.Count, SizeText(loaded.Count),
                        SizeOptionFor(loaded.FileSize));
    }
    return pc::Fill(pc::Tr("{1}: soubor ma {2} bajtu, nacteno jen prvnich {3} (velikost cipu "
                           "{4}); programator pojme nejvyse {5}."),
                    name, loaded.FileSize, loaded.Count, SizeText(loaded.Count),
                    SizeText(data::kWorkBufferSize));
}

std::string BinaryCutBoxText(const data::BinLoadReport& loaded) {
    if (!loaded.Cut()) {
        return {};
    }
    const std::string sizes = pc::Fill(pc::Tr("Soubor ma {1} bajtu, cip {2}.\n"
                                              "Nacteno jen prvnich {3} bajtu."),
                                       loaded.FileSize, SizeText(loaded.Count), loaded.Count);
    if (loaded.Count < data::kWorkBufferSize) {
        return BoxTextOfMessage(sizes + "\n" +
                                pc::Tr("Vetsi cip nastavte klavesou F9\na soubor otevrete znovu."));
    }
    return BoxTextOfMessage(
        sizes + "\n" +
        pc::Fill(pc::Tr("Programator pojme nejvyse {1}."), SizeText(data::kWorkBufferSize)));
}

std::string DataAboveChipBoxText(std::size_t DataEnd, std::uint16_t LastAddress) {
    const std::size_t chip = data::ChipBytes(LastAddress);
    if (DataEnd <= chip) {
        return {};
    }
    return BoxTextOfMessage(
        pc::Fill(pc::Tr("Data nad adresou {1} (az do {2})\nse pri velikosti cipu "
                        "{3}\nneprogramuji ani neukladaji."),
                 Address(chip - 1), Address(DataEnd - 1), SizeText(chip)));
}

std::size_t DataEndOf(const data::Image& WorkBuffer) {
    std::size_t end = WorkBuffer.size();
    while (end > 0 && WorkBuffer[end - 1] == 0xFF) {
        --end;
    }
    return end;
}

std::string DataAboveChipLine(std::size_t DataEnd, std::uint16_t LastAddress) {
    const std::size_t chip = data::ChipBytes(LastAddress);
    if (DataEnd <= chip) {
        return {};
    }
    return pc::Fill(pc::Tr("Data nad adresou {1} (az do {2}) se pri velikosti cipu {3} "
                           "neprogramuji ani neukladaji; pro vsechna data zadejte {4}."),
                    Address(chip - 1), Address(DataEnd - 1), SizeText(chip),
                    SizeOptionFor(DataEnd));
}

std::string HexRefusalText(const data::HexLoadReport& report, std::string_view name) {
    const std::string line = name.empty()
                                 ? pc::Fill(pc::Tr("Radek {1}"), report.LineNumber)
                                 : pc::Fill(pc::Tr("{1}, radek {2}"), name, report.LineNumber);
    return RefusalReason(report, line);
}

} // namespace app
