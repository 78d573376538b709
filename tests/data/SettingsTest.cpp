#include "data/Settings.h"

#include "support/FileKinds.h"
#include "support/LockedDirectory.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using test_support::ReadAll;
using test_support::TempDir;

constexpr std::uint16_t kStartMode = 0x0107;

// File bytes of a record given as eleven words, little-endian.
std::string FileBytes(const std::array<std::uint16_t, 11>& words) {
    std::string bytes;
    for (const std::uint16_t w : words) {
        bytes += static_cast<char>(w & 0xFF);
        bytes += static_cast<char>(w >> 8);
    }
    return bytes;
}

// A valid record that differs from the defaults in every field.
const std::array<std::uint16_t, 11> kCustom = {0x001C, 5, 2,      2,      77, 2,
                                               0x1E11, 2, 0x3FFF, 0x0103, 9};

data::ProgSettings Load(const TempDir& dir, const std::string& bytes) {
    const std::string file = dir.Write("cipovar.cfg", bytes);
    data::ProgSettings s;
    s.PortIndex = 1; // loading must not keep anything that was there
    data::LoadSettings(s, kStartMode, file);
    return s;
}

void ExpectDefaults(const data::ProgSettings& s) {
    EXPECT_EQ(s.ProgOptions, (data::ProgOptionSet{.BlankCheck = true, .Verify = true}));
    EXPECT_EQ(s.ChipCount, 1);
    EXPECT_EQ(s.StepMode, data::kStepModeNone);
    EXPECT_EQ(s.EraseRepeat, data::kEraseRepeatAsk);
    EXPECT_EQ(s.EraseRepeatMax, 10);
    EXPECT_EQ(s.SignatureCheck, data::kSignatureCheckPresence);
    EXPECT_EQ(s.ExpectedSignature, 0x1E21);
    EXPECT_EQ(s.PortIndex, 0);
    EXPECT_EQ(s.LastAddress, 0x07FF);
    EXPECT_EQ(s.VideoMode, kStartMode);
    EXPECT_EQ(s.ProgrammedCount, 0);
}

TEST(LoadSettings, MissingShortOrUnreadableFileGivesDefaults) {
    TempDir dir;
    {
        data::ProgSettings s;
        data::LoadSettings(s, kStartMode, dir.File("cipovar.cfg"));
        SCOPED_TRACE("missing");
        ExpectDefaults(s);
    }
    {
        SCOPED_TRACE("21 bytes");
        ExpectDefaults(Load(dir, FileBytes(kCustom).substr(0, 21)));
    }
    {
        SCOPED_TRACE("16 bytes that say LPT3");
        ExpectDefaults(Load(dir, FileBytes(kCustom).substr(0, 16)));
    }
    {
        SCOPED_TRACE("a directory");
        data::ProgSettings s;
        data::LoadSettings(s, kStartMode, dir.Path().string());
        ExpectDefaults(s);
    }
    // None can block the start-up (a FIFO without a writer) nor feed it (a device).
    for (const test_support::FileKind& kind : test_support::SpecialFiles(dir.Path())) {
        SCOPED_TRACE(kind.kind);
        data::ProgSettings s;
        data::LoadSettings(s, kStartMode, kind.path);
        ExpectDefaults(s);
    }
}

TEST(LoadSettings, FullRecordIsTakenWordByWordLittleEndian) {
    TempDir dir;
    const data::ProgSettings s = Load(dir, FileBytes(kCustom) + std::string(8, '\x55'));
    EXPECT_EQ(s.ProgOptions, (data::ProgOptionSet{
                                 .ProtectRead = true, .ProtectWrite = true, .MultiProgram = true}));
    EXPECT_EQ(s.ChipCount, 5);
    EXPECT_EQ(s.StepMode, data::kStepModeFull);
    EXPECT_EQ(s.EraseRepeat, data::kEraseRepeatUpToMax);
    EXPECT_EQ(s.EraseRepeatMax, 77);
    EXPECT_EQ(s.SignatureCheck, data::kSignatureCheckEqual);
    EXPECT_EQ(s.ExpectedSignature, 0x1E11);
    EXPECT_EQ(s.PortIndex, 2);
    EXPECT_EQ(s.LastAddress, 0x3FFF);
    EXPECT_EQ(s.VideoMode, 0x0103);
    EXPECT_EQ(s.ProgrammedCount, 0) << "the count of a run is never taken from the file";
}

TEST(LoadSettings, OutOfRangeFieldTakesItsDefaultAndTheOthersStay) {
    struct Case {
        std::size_t word;
        std::uint16_t value;
        std::uint16_t expected;
    };
    const Case cases[] = {
        {0, 0x0040, 3},
        {0, 0x0023, 0x0023}, // the fast mode is a known option
        {1, 0, 1},
        {1, 0x8000, 1},
        {2, 3, 0},
        {3, 3, 1},
        {4, 0, 10},
        {4, 10000, 10},
        {5, 3, 1},
        {6, 0, 0x1E21},
        {7, 3, 0},
        {8, 0x07FE, 0x07FF},
        {8, 0x7FFF, 0x07FF},
        {9, 0x0004, kStartMode},
        {9, 0x0203, kStartMode},
        {9, 0x0102, 0x0102},
        {4, 9999, 9999},
        {1, 32767, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "word " << c.word << " = " << c.value);
        std::array<std::uint16_t, 11> words = kCustom;
        words[c.word] = c.value;
        TempDir dir;
        const data::ProgSettings loaded = Load(dir, FileBytes(words));
        std::array<std::uint16_t, 11> expected = kCustom;
        expected[c.word] = c.expected;
        expected[10] = 0;
        const auto bytes = data::EncodeSettings(loaded);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), FileBytes(expected));
    }
}

// The codec both ways for each field: a typed value with the field set as the case says encodes
// to the default record's words with only that word changed, and that record decodes to it.
struct FieldCase {
    const char* name;
    std::size_t word;
    std::uint16_t value;
    void (*set)(data::ProgSettings&);
};

class SettingsCodec : public testing::TestWithParam<FieldCase> {};

TEST_P(SettingsCodec, EachFieldRoundTripsThroughItsWord) {
    const FieldCase& c = GetParam();
    const data::ProgSettings defaults = data::DefaultSettings(kStartMode);
    data::ProgSettings typed = defaults;
    c.set(typed);
    ASSERT_NE(typed, defaults) << "the case changes its field";
    std::array<std::uint16_t, 11> words = {0x0003, 1, 0,      1,          10, 1,
                                           0x1E21, 0, 0x07FF, kStartMode, 0};
    words[c.word] = c.value;
    const auto encoded = data::EncodeSettings(typed);
    EXPECT_EQ(std::string(encoded.begin(), encoded.end()), FileBytes(words));
    const std::string bytes = FileBytes(words);
    const data::ProgSettings decoded = data::SettingsFromFile(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), kStartMode);
    if (c.word == 10) {
        EXPECT_EQ(decoded, defaults) << "the count of a run is written, never read";
    } else {
        EXPECT_EQ(decoded, typed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryField, SettingsCodec,
    testing::Values(
        FieldCase{"BlankCheckOff", 0, 0x0002,
                  [](data::ProgSettings& s) { s.ProgOptions.BlankCheck = false; }},
        FieldCase{"VerifyOff", 0, 0x0001,
                  [](data::ProgSettings& s) { s.ProgOptions.Verify = false; }},
        FieldCase{"ProtectRead", 0, 0x0007,
                  [](data::ProgSettings& s) { s.ProgOptions.ProtectRead = true; }},
        FieldCase{"ProtectWrite", 0, 0x000B,
                  [](data::ProgSettings& s) { s.ProgOptions.ProtectWrite = true; }},
        FieldCase{"MultiProgram", 0, 0x0013,
                  [](data::ProgSettings& s) { s.ProgOptions.MultiProgram = true; }},
        FieldCase{"FastMode", 0, 0x0023,
                  [](data::ProgSettings& s) { s.ProgOptions.FastMode = true; }},
        FieldCase{"NoOption", 0, 0x0000, [](data::ProgSettings& s) { s.ProgOptions = {}; }},
        FieldCase{"ChipCount", 1, 32767, [](data::ProgSettings& s) { s.ChipCount = 32767; }},
        FieldCase{"StepSafe", 2, 1,
                  [](data::ProgSettings& s) { s.StepMode = data::kStepModeSafe; }},
        FieldCase{"StepFull", 2, 2,
                  [](data::ProgSettings& s) { s.StepMode = data::kStepModeFull; }},
        FieldCase{"EraseNever", 3, 0,
                  [](data::ProgSettings& s) { s.EraseRepeat = data::kEraseRepeatNever; }},
        FieldCase{"EraseUpToMax", 3, 2,
                  [](data::ProgSettings& s) { s.EraseRepeat = data::kEraseRepeatUpToMax; }},
        FieldCase{"EraseRepeatMax", 4, 9999,
                  [](data::ProgSettings& s) { s.EraseRepeatMax = 9999; }},
        FieldCase{"SignatureNone", 5, 0,
                  [](data::ProgSettings& s) { s.SignatureCheck = data::kSignatureCheckNone; }},
        FieldCase{"SignatureEqual", 5, 2,
                  [](data::ProgSettings& s) { s.SignatureCheck = data::kSignatureCheckEqual; }},
        FieldCase{"ExpectedSignature", 6, 0xFFFF,
                  [](data::ProgSettings& s) { s.ExpectedSignature = 0xFFFF; }},
        FieldCase{"Lpt2", 7, 1, [](data::ProgSettings& s) { s.PortIndex = 1; }},
        FieldCase{"Lpt3", 7, 2, [](data::ProgSettings& s) { s.PortIndex = 2; }},
        FieldCase{"Chip1k", 8, 0x03FF, [](data::ProgSettings& s) { s.LastAddress = 0x03FF; }},
        FieldCase{"Chip4k", 8, 0x0FFF, [](data::ProgSettings& s) { s.LastAddress = 0x0FFF; }},
        FieldCase{"Chip8k", 8, 0x1FFF, [](data::ProgSettings& s) { s.LastAddress = 0x1FFF; }},
        FieldCase{"Chip16k", 8, 0x3FFF, [](data::ProgSettings& s) { s.LastAddress = 0x3FFF; }},
        FieldCase{"ColourFiftyLines", 9, 0x0103,
                  [](data::ProgSettings& s) { s.VideoMode = 0x0103; }},
        FieldCase{"BlackAndWhite", 9, 0x0002, [](data::ProgSettings& s) { s.VideoMode = 0x0002; }},
        FieldCase{"ProgrammedCount", 10, 4, [](data::ProgSettings& s) { s.ProgrammedCount = 4; }}),
    [](const testing::TestParamInfo<FieldCase>& tested) { return std::string(tested.param.name); });

TEST(SaveSettings, WritesExactly22BytesAndAnOverrideReachesTheFile) {
    TempDir dir;
    // A file of 30 bytes that says LPT1; the override of "/LPT2" is saved; the file shrinks.
    std::array<std::uint16_t, 11> words = kCustom;
    words[7] = 0;
    const std::string file = dir.Write("cipovar.cfg", FileBytes(words) + std::string(8, 'x'));
    data::ProgSettings s;
    data::LoadSettings(s, kStartMode, file);
    s.PortIndex = 1;
    s.ProgrammedCount = 4;
    ASSERT_TRUE(data::SaveSettings(s, file).Succeeded());
    words[7] = 1;
    words[10] = 4; // written with the rest
    EXPECT_EQ(ReadAll(file), FileBytes(words));
}

// The fast mode lives in bit 5 of ProgOptions: the file stays 22 bytes and the bit comes back.
TEST(SaveSettings, TheFastModeBitRoundTripsInTheSameTwentyTwoBytes) {
    TempDir dir;
    const std::string file = dir.File("cipovar.cfg");
    data::ProgSettings s = data::DefaultSettings(kStartMode);
    s.ProgOptions.FastMode = true;
    ASSERT_TRUE(data::SaveSettings(s, file).Succeeded());
    EXPECT_EQ(ReadAll(file).size(), 22u);
    EXPECT_EQ(ReadAll(file)[0], '\x23');
    data::ProgSettings loaded;
    data::LoadSettings(loaded, kStartMode, file);
    EXPECT_EQ(loaded.ProgOptions,
              (data::ProgOptionSet{.BlankCheck = true, .Verify = true, .FastMode = true}));
    EXPECT_EQ(data::FastModeOf(loaded), data::FastModeState::InForce);
}

TEST(SaveSettings, ReadOnlyFileFailsAndKeepsItsContents) {
    TempDir dir;
    const std::string file = dir.Write("cipovar.cfg", "old");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(data::SaveSettings(data::DefaultSettings(3), file).Error(), EACCES);
    EXPECT_EQ(ReadAll(file), "old");
    EXPECT_EQ(
        data::SaveSettings(data::DefaultSettings(3), dir.File("no/such/dir/cipovar.cfg")).Error(),
        ENOENT);
}

TEST(SaveSettings, AFileTheUserMayWriteInADirectoryHeMayNotIsSavedInPlace) {
    test_support::LockedDirectory dir;
    const std::string file = dir.WritableFile("cipovar.cfg", std::string(22, '\0'));
    data::ProgSettings s = data::DefaultSettings(kStartMode);
    s.PortIndex = 2;
    EXPECT_EQ(test_support::AsUserInChild([&] { return data::SaveSettings(s, file); }), 0);
    const auto bytes = data::EncodeSettings(s);
    EXPECT_EQ(ReadAll(file), std::string(bytes.begin(), bytes.end()));
}

} // namespace
