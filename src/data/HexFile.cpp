#include "data/HexFile.h"

#include "data/NumberText.h"
#include "pc/files/FileReplace.h"
#include "pc/files/RegularFile.h"

#include <algorithm>
#include <memory>

namespace data {
namespace {

constexpr std::uint8_t kCR = 13;
constexpr std::uint8_t kLF = 10;

constexpr std::uint32_t kTypeData = 0x00;
constexpr std::uint32_t kTypeEnd = 0x01;
constexpr std::uint32_t kTypeSegmentBase = 0x02;
constexpr std::uint32_t kTypeSegmentStart = 0x03;
constexpr std::uint32_t kTypeLinearBase = 0x04;
constexpr std::uint32_t kTypeLinearStart = 0x05;

// The fields of one record, positions counted with the colon as 1. A field cut short by the end
// of the line holds the digits that are there and reads as 0 when there are none.
class RecordFields {
public:
    explicit RecordFields(std::string_view record) : record_(record) {}

    std::uint32_t Take(std::size_t position, std::size_t length) {
        const std::size_t start = position - 1;
        if (start >= record_.size()) {
            return 0;
        }
        bool error = false;
        const std::uint32_t value = HexVal(record_.substr(start, length), error);
        badDigit_ = badDigit_ || error;
        return value;
    }
    std::uint32_t Byte(std::size_t position) { return Take(position, 2); }
    bool BadDigit() const { return badDigit_; }
    // True when the record ends before the last character of the field at position.
    bool EndsBefore(std::size_t position, std::size_t length) const {
        return record_.size() < position - 1 + length;
    }

private:
    std::string_view record_;
    bool badDigit_ = false;
};

} // namespace

HexLine ReadStreamLine(ByteStream& File) {
    std::uint8_t byte = 0;
    bool got = File.Read(byte);
    while (got && (byte == kCR || byte == kLF)) {
        got = File.Read(byte);
    }
    HexLine line;
    line.Number = File.LineNumber();
    if (!got) {
        return line;
    }
    line.Text.push_back(static_cast<char>(byte));
    while (File.Read(byte)) {
        if (byte == kCR || byte == kLF || byte == 0) {
            break;
        }
        if (line.Text.size() < kHexMaxLineLength) {
            line.Text.push_back(static_cast<char>(byte));
        } else {
            line.TooLong = true;
        }
    }
    return line;
}

HexRecordCheck ParseHexRecord(std::string_view Line, Image& image, bool& EndSeen) {
    EndSeen = false;
    HexRecordCheck check;
    const std::size_t firstNonBlank = Line.find_first_not_of(' ');
    if (firstNonBlank == std::string_view::npos) {
        return check;
    }
    const std::size_t colon = Line.find(':', firstNonBlank);
    if (colon == std::string_view::npos) {
        check.Fault = HexFault::NoColon;
        return check;
    }
    RecordFields fields(Line.substr(colon));

    const std::uint32_t count = fields.Byte(2);
    const std::uint32_t address = fields.Take(4, 4);
    const std::uint32_t type = fields.Byte(8);
    check.Address = address;
    std::uint32_t sum = count + (address >> 8) + (address & 0xFF) + type;

    std::uint8_t bytes[256];
    const bool hasDataField =
        type == kTypeData || (type >= kTypeSegmentBase && type <= kTypeLinearStart);
    const bool knownType = hasDataField || type == kTypeEnd;
    std::size_t checksumPosition = 10;
    if (hasDataField) {
        for (std::uint32_t i = 0; i < count; ++i) {
            bytes[i] = static_cast<std::uint8_t>(fields.Byte(10 + 2 * i));
            sum += bytes[i];
        }
        checksumPosition = 10 + 2 * count;
        sum += fields.Byte(checksumPosition);
    } else if (type == kTypeEnd) {
        sum += fields.Byte(10);
    }
    if (fields.BadDigit()) {
        check.Fault = HexFault::BadDigit;
    } else if ((sum & 0xFF) != 0) {
        check.Fault = !knownType                               ? HexFault::UnknownType
                      : fields.EndsBefore(checksumPosition, 2) ? HexFault::Incomplete
                                                               : HexFault::BadChecksum;
    }
    if (check.Fault != HexFault::None) {
        return check;
    }
    EndSeen = type == kTypeEnd;

    switch (type) {
    case kTypeData:
        // Nothing may be written outside the image, and dropping the bytes would lose data.
        if (address + count > kWorkBufferSize) {
            check.Fault = HexFault::BeyondImage;
        } else if (count > 0) {
            std::copy(bytes, bytes + count, image.begin() + address);
            check.DataEnd = address + count;
        }
        break;
    case kTypeSegmentBase:
    case kTypeLinearBase:
        // Only a base of 0 keeps the 16-bit addresses of the data records as they are.
        if (count != 2) {
            check.Fault = HexFault::BadLength;
        } else if (bytes[0] != 0 || bytes[1] != 0) {
            check.Fault = HexFault::BaseAddress;
        }
        break;
    case kTypeSegmentStart:
    case kTypeLinearStart:
        if (count != 4) {
            check.Fault = HexFault::BadLength;
        }
        break;
    default:
        break;
    }
    return check;
}

std::uint8_t ReadHexRecords(ByteStream& File, Image& image, HexLoadReport& Report) {
    Report = {};
    bool endSeen = false;
    while (!File.Failed() && !endSeen) {
        const HexLine line = ReadStreamLine(File);
        const HexRecordCheck check = line.TooLong ? HexRecordCheck{.Fault = HexFault::LineTooLong}
                                                  : ParseHexRecord(line.Text, image, endSeen);
        if (check.Fault != HexFault::None) {
            Report = {.Fault = check.Fault, .LineNumber = line.Number, .Address = check.Address};
            return kHexBadRecord;
        }
        Report.DataEnd = std::max(Report.DataEnd, check.DataEnd);
    }
    if (!endSeen) {
        Report.DataEnd = 0;
        return kHexNoEndRecord;
    }
    return kHexLoaded;
}

std::uint8_t LoadHexFile(const std::string& Name, Image& WorkBuffer, HexLoadReport& Report) {
    Report = {};
    const pc::RegularFile file(Name);
    if (!file.IsOpen()) {
        return kHexCannotOpen;
    }
    if (file.Size() == 0) {
        return kHexEmptyFile;
    }
    auto staging = std::make_unique<Image>();
    staging->fill(0xFF);
    FdByteStream stream(file.Fd());
    const std::uint8_t result = ReadHexRecords(stream, *staging, Report);
    if (result == kHexLoaded) {
        WorkBuffer = *staging;
    }
    return result;
}

std::uint8_t LoadHexFile(const std::string& Name, Image& WorkBuffer) {
    HexLoadReport report;
    return LoadHexFile(Name, WorkBuffer, report);
}

std::string FormatHexFile(std::uint16_t Count, const Image& WorkBuffer) {
    const std::uint32_t total = std::min<std::uint32_t>(Count, kWorkBufferSize);
    std::string text;
    text.reserve((total / 16 + 1) * 45 + 11);
    for (std::uint32_t address = 0; address < total;) {
        const std::uint32_t n = std::min<std::uint32_t>(total - address, 16);
        text += ':';
        text += HexStr(static_cast<std::int32_t>(n), 2);
        text += HexStr(static_cast<std::int32_t>(address), 4);
        text += "00";
        std::uint32_t sum = n + (address & 0xFF) + (address >> 8);
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint8_t byte = WorkBuffer[address + i];
            text += HexStr(byte, 2);
            sum += byte;
        }
        text += HexStr(static_cast<std::int32_t>((256 - sum % 256) % 256), 2);
        text += "\r\n";
        address += n;
    }
    text += ":00000001FF";
    return text;
}

pc::FileResult SaveHexFile(const std::string& Name, std::uint16_t Count, const Image& WorkBuffer) {
    return pc::ReplaceFile(Name, FormatHexFile(Count, WorkBuffer));
}

} // namespace data
