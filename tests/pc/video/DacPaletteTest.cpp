#include "pc/video/DacPalette.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using pc::video::DacColours;
using pc::video::DacPalette;

// A DAC that keeps every write and counts the retraces waited for.
class RecordingDac : public pc::video::DacPort {
public:
    void WaitRetrace() override { ++retraces; }
    DacColours Read() override { return registers; }
    void Write(const DacColours& colours) override {
        registers = colours;
        writes.push_back(colours);
        retracesBeforeWrite.push_back(retraces);
    }

    DacColours registers{};
    std::vector<DacColours> writes;
    std::vector<int> retracesBeforeWrite;
    int retraces = 0;
};

TEST(DacPalette, MixesEveryByteAsTheFormulaSays) {
    struct Case {
        int from;
        int to;
        int level;
        int expected;
    };
    const Case cases[] = {
        {40, 0, 32, 20},  // 40 + trunc(-40 * 32 / 63) = 40 - 20
        {40, 0, 0, 40},   // level 0: the source
        {40, 0, 63, 0},   // level 63: the target
        {0, 63, 1, 1},    // 63 / 63
        {10, 20, 31, 14}, // 10 + trunc(310 / 63)
        {63, 0, 62, 1},   // 63 - trunc(3906 / 63) = 63 - 62
        {5, 0, 12, 5},    // -60 / 63 truncates toward zero: no step yet
        {70, 0, 0, 6},    // values count modulo 64
    };
    for (const Case& c : cases) {
        RecordingDac dac;
        DacPalette palette(dac);
        DacColours from{};
        from.fill(static_cast<std::uint8_t>(c.from));
        DacColours to{};
        to.fill(static_cast<std::uint8_t>(c.to));
        palette.SetDacPalette(DacPalette::kSource, from);
        palette.SetDacPalette(DacPalette::kTarget, to);
        palette.MixDacPalettes(c.level);
        EXPECT_EQ(palette.Buffer(DacPalette::kWork)[100], c.expected)
            << c.from << " -> " << c.to << " at " << c.level;
        EXPECT_EQ(palette.Buffer(DacPalette::kShadow), palette.Buffer(DacPalette::kWork));
    }
}

TEST(DacPalette, BufferZeroAlsoFillsTheShadowAndWriteWaitsForARetrace) {
    RecordingDac dac;
    DacPalette palette(dac);
    for (int buffer = 0; buffer < 4; ++buffer) {
        EXPECT_EQ(palette.Buffer(buffer), DacColours{}) << "all black at start";
    }
    DacColours colours{};
    colours[5] = 33;
    palette.SetDacPalette(DacPalette::kTarget, colours);
    EXPECT_EQ(palette.Buffer(DacPalette::kShadow), DacColours{});
    palette.SetDacEntry(DacPalette::kTarget, 1, 7, 8, 9);
    EXPECT_EQ(palette.Buffer(DacPalette::kTarget)[3], 7);
    EXPECT_EQ(palette.Buffer(DacPalette::kShadow)[3], 0);

    palette.SetDacEntry(DacPalette::kSource, 255, 1, 2, 3);
    EXPECT_EQ(palette.Buffer(DacPalette::kShadow)[767], 3);
    palette.SetDacPalette(DacPalette::kShadow, colours);
    palette.WriteDac();
    ASSERT_EQ(dac.writes.size(), 1u);
    EXPECT_EQ(dac.writes[0], colours);
    EXPECT_EQ(dac.retracesBeforeWrite[0], 1);

    dac.registers[10] = 44;
    palette.ReadDac(DacPalette::kShadow);
    EXPECT_EQ(palette.Buffer(DacPalette::kWork)[10], 44);
    EXPECT_EQ(palette.Buffer(DacPalette::kShadow), colours) << "only 0 and 1 take the read";
    palette.ReadDac(DacPalette::kSource);
    EXPECT_EQ(palette.Buffer(DacPalette::kSource)[10], 44);
}

} // namespace
