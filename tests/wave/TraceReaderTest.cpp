/*
 * Feeds trace text held in strings through ReadTrace and checks the two results it can give: a
 * list of parsed accesses, or an error with a line number and a message. The cases run from
 * accepted spellings, through lines that must be refused, to an empty input. Each test builds its
 * own Trace, so they share no state.
 */
#include "wave/TraceReader.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

using wave::ReadTrace;
using wave::Trace;

Trace Read(const std::string& text) {
    std::istringstream in(text);
    return ReadTrace(in);
}

TEST(TraceReader, ReadsTheProgramsLinesAndWhatEditorsMakeOfThem) {
    // As the programs write it, then lower-case digits, a CRLF line, a blank line, tabs and one
    // digit for a byte.
    const Trace trace = Read("10452 w 37A 1D\n10452 r 379 7f\r\n\n10460\tw  278 5\n");
    ASSERT_FALSE(trace.error) << trace.error->message;
    // A wrong count ends the test here, because the checks below index up to accesses[2].
    ASSERT_EQ(trace.accesses.size(), 3u);
    const wave::PortAccess& first = trace.accesses[0];
    EXPECT_EQ(first.micros, 10452u);
    EXPECT_TRUE(first.write);
    EXPECT_EQ(first.address, 0x37A);
    EXPECT_EQ(first.value, 0x1D);
    EXPECT_EQ(first.line, 1);
    EXPECT_FALSE(trace.accesses[1].write);
    EXPECT_EQ(trace.accesses[1].value, 0x7F);
    EXPECT_EQ(trace.accesses[2].address, 0x278);
    EXPECT_EQ(trace.accesses[2].value, 0x05);
    EXPECT_EQ(trace.accesses[2].line, 4) << "lines are counted with the blank one";
}

TEST(TraceReader, ABadLineIsNamedByItsNumberAndWhatIsWrong) {
    struct Case {
        const char* line;
        const char* says;
    };
    // The text in says is searched for inside the message, so a short entry pins only part of it.
    // Some values lie just past a limit: 100 is 256, one more than FF, and the twenty-digit time
    // does not fit in 64 bits.
    const Case cases[] = {
        {"10460 w 37A",
         "expected \"<microseconds> <w|r> <address> <byte>\", found \"10460 w 37A\""},
        {"10460 w 37A 1D 00", "expected"},
        {"1e3 w 37A 1D", "the time is not a number of microseconds: \"1e3\""},
        {"-5 w 37A 1D", "the time is not a number"},
        {"99999999999999999999 w 37A 1D", "the time is not a number"},
        {"10000 w 37A 1D", "the time goes back, from 10452 to 10000 microseconds"},
        {"10460 W 37A 1D", "the access is neither w (write) nor r (read): \"W\""},
        {"10460 w 0x37A 1D",
         "the address is not a hexadecimal I/O address from 0 to FFFF: \"0x37A\""},
        {"10460 w 1037A 1D", "the address is not"},
        {"10460 w 37A 100", "the byte is not a hexadecimal number from 0 to FF: \"100\""},
        {"10460 w 37A G1", "the byte is not"},
    };
    for (const Case& c : cases) {
        // The tested line comes third, after two valid ones that share the time 10452: equal times
        // pass, while 10000 goes back. The valid fourth line must not move the reported number
        // from 3.
        const Trace trace =
            Read("10452 w 378 00\n10452 w 37A 17\n" + std::string(c.line) + "\n10500 w 378 00\n");
        ASSERT_TRUE(trace.error) << c.line;
        EXPECT_EQ(trace.error->line, 3) << c.line;
        EXPECT_NE(trace.error->message.find(c.says), std::string::npos)
            << c.line << ": " << trace.error->message;
    }
}

TEST(TraceReader, AnEmptyTraceIsNoErrorOfTheReader) {
    const Trace trace = Read("");
    EXPECT_FALSE(trace.error);
    EXPECT_TRUE(trace.accesses.empty());
}

} // namespace
