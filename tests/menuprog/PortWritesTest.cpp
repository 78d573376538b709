// The menu items keep their port writes: each writes exactly the bytes, to exactly the
// registers and in exactly the order it always has (the timing marks on 0x278 included); only
// the waits between them may grow. The digests below were taken from the items before any wait
// was lengthened.
#include "MenuFakes.h"
#include "menuprog/MenuProgram.h"
#include "pc/clock/VirtualClock.h"
#include "pc/crt/MemoryCrt.h"
#include "sim/SimBoard.h"
#include "support/WriteDigest.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// One menu item with the keys it will be given and the text its writes must produce. `run` is a
// plain function pointer, so the lambdas below must capture nothing.
struct Case {
    const char* name;
    const char* keys;
    void (*run)(menuprog::MenuItemOperations&);
    const char* digest;
};

class MenuPortWrites : public testing::TestWithParam<Case> {};

TEST_P(MenuPortWrites, AreThoseOfTheItemByteForByte) {
    menuprog_test::WorkingDirectory directory;
    std::string image(2048, '\0');
    // 7 is odd, so each run of 256 bytes holds every value once: 3, 10, 17 and so on, with byte 36
    // at 255 and byte 37 wrapping to 6. A swapped or skipped byte therefore changes the digest.
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    }
    menuprog_test::WriteFile("image.bin", image);
    pc::VirtualClock clock;
    sim::SimBoard board(clock, sim::SimOptions{});
    menuprog_test::TappedPorts ports(board, clock);
    pc::MemoryCrt crt;
    menuprog::MenuProgram program(crt, ports, clock);
    program.Board().SetPortBase(0x278);
    // Set by hand instead of calibrated, so the loop counts are the same on every run.
    program.Board().Timer().SetLoopsPerMicrosecond(1000.0L);
    program.State().BurnFileName = "image.bin";
    program.State().DumpFileName = "dump.bin";
    // Queued before the item starts, because the call below runs to its end with nobody to type.
    crt.PushKeys(GetParam().keys);
    GetParam().run(program.Operations());
    test_support::WriteDigest digest;
    // Reads are skipped and the time of an access is not added, so a longer wait leaves the digest
    // alone while a changed, moved or extra write alters it.
    for (const menuprog_test::Access& a : ports.log) {
        if (a.write) {
            digest.Add(a.address, a.value);
        }
    }
    EXPECT_EQ(digest.Text(), GetParam().digest);
    EXPECT_TRUE(board.Idle());
}

// The two lock bit cases call the same item and differ only in the first key. Both make 48 writes,
// so only the hash tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Items, MenuPortWrites,
    testing::Values(
        Case{"WriteChip", "", [](menuprog::MenuItemOperations& o) { o.MenuWriteChip(); },
             "77852 writes, 1D2A652D9F94524E"},
        Case{"TestWrite", "", [](menuprog::MenuItemOperations& o) { o.MenuTestWrite(); },
             "65564 writes, 9B17BEAEA690CACE"},
        Case{"ReadChip", "", [](menuprog::MenuItemOperations& o) { o.MenuReadChip(); },
             "32804 writes, 61F0D385AE50C78E"},
        Case{"EraseChip", "k", [](menuprog::MenuItemOperations& o) { o.MenuEraseChip(); },
             "38 writes, D3500FFBF4D67A55"},
        Case{"ReadSignature", "k", [](menuprog::MenuItemOperations& o) { o.MenuReadSignature(); },
             "36 writes, B661836A6CA83DFA"},
        Case{"LockBit1", "1k", [](menuprog::MenuItemOperations& o) { o.MenuLockBits(); },
             "48 writes, E5AC1A93B87E329D"},
        Case{"LockBit2", "2k", [](menuprog::MenuItemOperations& o) { o.MenuLockBits(); },
             "48 writes, 4F6B350DF1575C1D"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
