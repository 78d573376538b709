#include "tv/help/HelpFile.h"

#include "pc/files/RegularFile.h"
#include "tv/help/Utf8.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>

namespace tv {

bool IsControlCharacter(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

void EncodeTopic(std::vector<std::uint8_t>& out, const HelpTopic& topic) {
    PutU16(out, static_cast<std::uint16_t>(topic.paragraphs.size()));
    for (const HelpParagraph& paragraph : topic.paragraphs) {
        out.push_back(paragraph.reflow ? 1 : 0);
        PutU16(out, static_cast<std::uint16_t>(paragraph.text.size()));
        out.insert(out.end(), paragraph.text.begin(), paragraph.text.end());
    }
    PutU16(out, static_cast<std::uint16_t>(topic.crossRefs.size()));
    for (const HelpCrossRef& ref : topic.crossRefs) {
        PutU16(out, ref.paragraph);
        PutU16(out, ref.offset);
        PutU16(out, ref.length);
        PutU16(out, ref.target);
    }
}

// Reads little-endian fields and remembers the first read past the end.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, std::size_t position)
        : bytes_(bytes), position_(position) {}

    bool Ok() const { return ok_; }

    std::uint8_t U8() {
        if (!Have(1)) {
            return 0;
        }
        return bytes_[position_++];
    }
    std::uint16_t U16() {
        if (!Have(2)) {
            return 0;
        }
        const auto value =
            static_cast<std::uint16_t>(bytes_[position_] | (bytes_[position_ + 1] << 8));
        position_ += 2;
        return value;
    }
    std::uint32_t U32() {
        if (!Have(4)) {
            return 0;
        }
        std::uint32_t value = 0;
        for (int k = 3; k >= 0; --k) {
            value = (value << 8) | bytes_[position_ + static_cast<std::size_t>(k)];
        }
        position_ += 4;
        return value;
    }
    std::string Text(std::size_t length) {
        if (!Have(length)) {
            return {};
        }
        std::string text(reinterpret_cast<const char*>(bytes_.data() + position_), length);
        position_ += length;
        return text;
    }

private:
    bool Have(std::size_t count) {
        if (!ok_ || position_ > bytes_.size() || bytes_.size() - position_ < count) {
            ok_ = false;
            return false;
        }
        return true;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t position_;
    bool ok_ = true;
};

bool IsCodePointStart(const std::string& text, std::size_t offset) {
    return offset == text.size() || (static_cast<unsigned char>(text[offset]) & 0xC0) != 0x80;
}

bool HasControlCharacter(const std::u32string& text) {
    return std::any_of(text.begin(), text.end(), IsControlCharacter);
}

std::optional<HelpTopic> ParseTopic(std::span<const std::uint8_t> bytes, std::uint32_t offset,
                                    std::string& error) {
    Reader reader(bytes, offset);
    HelpTopic topic;
    const std::uint16_t paragraphCount = reader.U16();
    for (std::uint16_t p = 0; p < paragraphCount && reader.Ok(); ++p) {
        HelpParagraph paragraph;
        const std::uint8_t flags = reader.U8();
        if (flags > 1) {
            error = "unknown paragraph flags";
            return std::nullopt;
        }
        paragraph.reflow = flags == 1;
        paragraph.text = reader.Text(reader.U16());
        if (!reader.Ok()) {
            break;
        }
        const auto decoded = utf8::Decode(paragraph.text);
        if (!decoded) {
            error = "text is not valid UTF-8";
            return std::nullopt;
        }
        if (HasControlCharacter(*decoded)) {
            error = "text holds a control character";
            return std::nullopt;
        }
        topic.paragraphs.push_back(std::move(paragraph));
    }
    const std::uint16_t refCount = reader.U16();
    for (std::uint16_t r = 0; r < refCount && reader.Ok(); ++r) {
        HelpCrossRef ref;
        ref.paragraph = reader.U16();
        ref.offset = reader.U16();
        ref.length = reader.U16();
        ref.target = reader.U16();
        if (!reader.Ok()) {
            break;
        }
        if (ref.paragraph >= topic.paragraphs.size()) {
            error = "cross-reference to a paragraph the topic does not have";
            return std::nullopt;
        }
        const std::string& text = topic.paragraphs[ref.paragraph].text;
        const std::size_t end = std::size_t{ref.offset} + ref.length;
        if (ref.length == 0 || end > text.size() || !IsCodePointStart(text, ref.offset) ||
            !IsCodePointStart(text, end)) {
            error = "cross-reference outside its paragraph's text";
            return std::nullopt;
        }
        if (!topic.crossRefs.empty()) {
            const HelpCrossRef& previous = topic.crossRefs.back();
            const bool after = ref.paragraph > previous.paragraph ||
                               (ref.paragraph == previous.paragraph &&
                                ref.offset >= previous.offset + previous.length);
            if (!after) {
                error = "cross-references overlap or are out of order";
                return std::nullopt;
            }
        }
        topic.crossRefs.push_back(ref);
    }
    if (!reader.Ok()) {
        error = "topic record runs past the end of the file";
        return std::nullopt;
    }
    return topic;
}

} // namespace

std::vector<std::uint8_t> EncodeHelpFile(const std::vector<HelpFileEntry>& entries) {
    std::vector<std::pair<std::uint16_t, std::size_t>> index; // number, entry
    for (std::size_t e = 0; e < entries.size(); ++e) {
        for (std::uint16_t number : entries[e].numbers) {
            index.emplace_back(number, e);
        }
    }
    std::sort(index.begin(), index.end());

    std::vector<std::uint8_t> records;
    std::vector<std::uint32_t> recordOffsets;
    const std::size_t recordsStart = sizeof kHelpFileMagic + 4 + index.size() * 6;
    for (const HelpFileEntry& entry : entries) {
        recordOffsets.push_back(static_cast<std::uint32_t>(recordsStart + records.size()));
        EncodeTopic(records, entry.topic);
    }

    std::vector<std::uint8_t> out(std::begin(kHelpFileMagic), std::end(kHelpFileMagic));
    PutU16(out, kHelpFileVersion);
    PutU16(out, static_cast<std::uint16_t>(index.size()));
    for (const auto& [number, entry] : index) {
        PutU16(out, number);
        PutU32(out, recordOffsets[entry]);
    }
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

std::optional<HelpFile> HelpFile::Parse(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() < sizeof kHelpFileMagic + 4 ||
        std::memcmp(bytes.data(), kHelpFileMagic, sizeof kHelpFileMagic) != 0) {
        error = "not a help file";
        return std::nullopt;
    }
    Reader reader(bytes, sizeof kHelpFileMagic);
    const std::uint16_t version = reader.U16();
    if (version != kHelpFileVersion) {
        error = "help file version " + std::to_string(version) + " is not supported";
        return std::nullopt;
    }
    const std::uint16_t indexSize = reader.U16();
    HelpFile file;
    std::map<std::uint32_t, std::shared_ptr<const HelpTopic>> records; // parsed once each
    int previousNumber = -1;
    for (std::uint16_t i = 0; i < indexSize; ++i) {
        const std::uint16_t number = reader.U16();
        const std::uint32_t offset = reader.U32();
        if (!reader.Ok()) {
            error = "topic index runs past the end of the file";
            return std::nullopt;
        }
        if (number <= previousNumber) {
            error = "topic index is not in ascending order";
            return std::nullopt;
        }
        previousNumber = number;
        auto record = records.find(offset);
        if (record == records.end()) {
            auto topic = ParseTopic(bytes, offset, error);
            if (!topic) {
                error = "topic " + std::to_string(number) + ": " + error;
                return std::nullopt;
            }
            record =
                records.emplace(offset, std::make_shared<const HelpTopic>(std::move(*topic))).first;
        }
        file.topics_.emplace(number, record->second);
    }
    return file;
}

std::optional<HelpFile> HelpFile::Load(const std::string& path, std::string& error) {
    constexpr std::size_t kMaxSize = 16u << 20;
    // A regular file only: a FIFO or a device put in its place can neither hold the program
    // nor feed it.
    pc::RegularFile in(path);
    if (!in.IsOpen()) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    if (in.Size() > kMaxSize) {
        error = path + " is too large for a help file";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.Size()));
    bytes.resize(in.ReadUpTo(bytes.data(), bytes.size()));
    if (in.Reads().Failed()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return Parse(bytes, error);
}

HelpTopic HelpFile::Topic(std::uint16_t number) const {
    const auto found = topics_.find(number);
    if (found != topics_.end()) {
        return *found->second;
    }
    HelpTopic missing;
    missing.paragraphs.push_back(
        {true, missingTopicText_ ? *missingTopicText_ : pc::Tr(kDefaultMissingTopicText)});
    return missing;
}

std::vector<std::uint16_t> HelpFile::TopicNumbers() const {
    std::vector<std::uint16_t> numbers;
    for (const auto& [number, topic] : topics_) {
        numbers.push_back(number);
    }
    return numbers;
}

} // namespace tv
