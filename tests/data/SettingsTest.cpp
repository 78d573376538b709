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
    EXPECT_EQ(s.ProgOptions, 3);
    EXPECT_EQ(s.ChipCount, 1);
    EXPECT_EQ(s.StepMode, 0);
    EXPECT_EQ(s.EraseRepeat, 1);
    EXPECT_EQ(s.EraseRepeatMax, 10);
    EXPECT_EQ(s.SignatureCheck, 1);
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
    EXPECT_EQ(s.ProgOptions, 0x001C);
    EXPECT_EQ(s.ChipCount, 5);
    EXPECT_EQ(s.StepMode, 2);
    EXPECT_EQ(s.EraseRepeat, 2);
    EXPECT_EQ(s.EraseRepeatMax, 77);
    EXPECT_EQ(s.SignatureCheck, 2);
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
    s.ProgOptions |= data::kOptFastMode;
    ASSERT_TRUE(data::SaveSettings(s, file).Succeeded());
    EXPECT_EQ(ReadAll(file).size(), 22u);
    EXPECT_EQ(ReadAll(file)[0], '\x23');
    data::ProgSettings loaded;
    data::LoadSettings(loaded, kStartMode, file);
    EXPECT_EQ(loaded.ProgOptions, 0x23);
    EXPECT_TRUE(data::FastModeInForce(loaded));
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
