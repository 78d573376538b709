#include "app/console/LoadNotes.h"

#include "app/console/BoxText.h"
#include "app/console/ChipNames.h"
#include "data/NumberText.h"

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

// What follows "radek N" for each reason.
std::string RefusalReason(const data::HexLoadReport& report) {
    using data::HexFault;
    switch (report.Fault) {
    case HexFault::LineTooLong:
        return " je delsi nez " + std::to_string(data::kHexMaxLineLength) +
               " znaku, nejdelsi platny zaznam (255 bajtu dat).";
    case HexFault::NoColon:
        return " neni zaznam: chybi dvojtecka.";
    case HexFault::BadDigit:
        return ": v zaznamu je znak, ktery neni sestnactkova cislice.";
    case HexFault::Incomplete:
        return ": zaznam konci pred svym kontrolnim souctem.";
    case HexFault::BadChecksum:
        return ": spatny kontrolni soucet.";
    case HexFault::UnknownType:
        return ": neznamy typ zaznamu.";
    case HexFault::BadLength:
        return ": adresovy zaznam ma spatnou delku.";
    case HexFault::BaseAddress:
        return ": zaznam meni zakladni adresu, programator pojme jen adresy 0000-" +
               Address(data::kWorkBufferSize - 1) + ".";
    case HexFault::BeyondImage:
        return " (adresa " + Address(report.Address) + "): data zaznamu lezi za " +
               SizeText(data::kWorkBufferSize) + ", ktere programator pojme.";
    case HexFault::None:
        break;
    }
    return ".";
}

} // namespace

std::string BinaryCutLine(std::string_view name, const data::BinLoadReport& loaded) {
    if (!loaded.Cut()) {
        return {};
    }
    std::string line = std::string(name) + ": soubor ma " + std::to_string(loaded.FileSize) +
                       " bajtu, nacteno jen prvnich " + std::to_string(loaded.Count) +
                       " (velikost cipu " + SizeText(loaded.Count) + "); ";
    if (loaded.Count < data::kWorkBufferSize) {
        return line + "volbu " + SizeOptionFor(loaded.FileSize) + " zadejte pred jmenem souboru.";
    }
    return line + "programator pojme nejvyse " + SizeText(data::kWorkBufferSize) + ".";
}

std::string BinaryCutBoxText(const data::BinLoadReport& loaded) {
    if (!loaded.Cut()) {
        return {};
    }
    const std::string size = "Soubor ma " + std::to_string(loaded.FileSize) + " bajtu, cip " +
                             SizeText(loaded.Count) + ".";
    const std::string count = "Nacteno jen prvnich " + std::to_string(loaded.Count) + " bajtu.";
    if (loaded.Count < data::kWorkBufferSize) {
        return BoxText({size, count, "Vetsi cip nastavte klavesou F9", "a soubor otevrete znovu."});
    }
    return BoxText(
        {size, count, "Programator pojme nejvyse " + SizeText(data::kWorkBufferSize) + "."});
}

std::string DataAboveChipBoxText(std::size_t DataEnd, std::uint16_t LastAddress) {
    const std::size_t chip = data::ChipBytes(LastAddress);
    if (DataEnd <= chip) {
        return {};
    }
    return BoxText(
        {"Data nad adresou " + Address(chip - 1) + " (az do " + Address(DataEnd - 1) + ")",
         "se pri velikosti cipu " + SizeText(chip), "neprogramuji ani neukladaji."});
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
    return "Data nad adresou " + Address(chip - 1) + " (az do " + Address(DataEnd - 1) +
           ") se pri velikosti cipu " + SizeText(chip) +
           " neprogramuji ani neukladaji; pro vsechna data zadejte " + SizeOptionFor(DataEnd) + ".";
}

std::string HexRefusalText(const data::HexLoadReport& report, std::string_view name) {
    const std::string where = name.empty() ? "Radek " : std::string(name) + ", radek ";
    return where + std::to_string(report.LineNumber) + RefusalReason(report);
}

} // namespace app
