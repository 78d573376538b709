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
    ASSERT_EQ(trace.runs.size(), 1u);
    const std::vector<wave::PortAccess>& accesses = trace.runs[0].accesses;
    ASSERT_EQ(accesses.size(), 3u);
    const wave::PortAccess& first = accesses[0];
    EXPECT_EQ(first.micros, 10452u);
    EXPECT_TRUE(first.write);
    EXPECT_EQ(first.address, 0x37A);
    EXPECT_EQ(first.value, 0x1D);
    EXPECT_EQ(first.line, 1);
    EXPECT_FALSE(accesses[1].write);
    EXPECT_EQ(accesses[1].value, 0x7F);
    EXPECT_EQ(accesses[2].address, 0x278);
    EXPECT_EQ(accesses[2].value, 0x05);
    EXPECT_EQ(accesses[2].line, 4) << "lines are counted with the blank one";
    EXPECT_EQ(trace.runs[0].marker, "");
}

TEST(TraceReader, ABadLineIsNamedByItsNumberAndWhatIsWrong) {
    struct Case {
        const char* line;
        const char* says;
    };
    const Case cases[] = {
        {"10460 w 37A",
         "ocekavan radek \"<mikrosekundy> <w|r> <adresa> <bajt>\", nalezen \"10460 w 37A\""},
        {"10460 w 37A 1D 00", "ocekavan"},
        {" # run indented", "ocekavan"},
        {"1e3 w 37A 1D", "cas neni pocet mikrosekund: \"1e3\""},
        {"-5 w 37A 1D", "cas neni pocet"},
        {"99999999999999999999 w 37A 1D", "cas neni pocet"},
        {"10460 W 37A 1D", "pristup neni w (zapis) ani r (cteni): \"W\""},
        {"10460 w 0x37A 1D", "adresa neni sestnactkova adresa V/V od 0 do FFFF: \"0x37A\""},
        {"10460 w 1037A 1D", "adresa neni"},
        {"10460 w 37A 100", "bajt neni sestnactkove cislo od 0 do FF: \"100\""},
        {"10460 w 37A G1", "bajt neni"},
    };
    for (const Case& c : cases) {
        const Trace trace =
            Read("10452 w 378 00\n10452 w 37A 17\n" + std::string(c.line) + "\n10500 w 378 00\n");
        ASSERT_TRUE(trace.error) << c.line;
        EXPECT_EQ(trace.error->line, 3) << c.line;
        EXPECT_NE(trace.error->message.find(c.says), std::string::npos)
            << c.line << ": " << trace.error->message;
    }
}

// The programs append to a trace: each run starts at its marker, or where the time goes back
// in a trace written before the markers; other remarks are skipped, and a marker no access
// follows gives no run.
TEST(TraceReader, AnAppendedTraceFallsIntoItsRuns) {
    const Trace trace = Read("100 w 378 00\n"
                             "200 w 37A 17\n"
                             "50 w 378 01\n"    // time goes back: a second run, no marker
                             "# lost 3 lines\n" // a remark inside the run
                             "60 w 37A 16\n"
                             "# run 2027-01-02 19:03:00 cipovar\n"
                             "# run 2027-01-02 19:04:10 cipmenu \r\n"
                             "900 w 278 02\n" // later than the run before, yet a new run
                             "900 r 279 7F\n"
                             "# run 2027-01-02 19:05:00 cipovar\n");
    ASSERT_FALSE(trace.error) << trace.error->message;
    ASSERT_EQ(trace.runs.size(), 3u);
    EXPECT_EQ(trace.runs[0].marker, "");
    EXPECT_EQ(trace.runs[0].accesses.size(), 2u);
    EXPECT_EQ(trace.runs[1].marker, "");
    ASSERT_EQ(trace.runs[1].accesses.size(), 2u);
    EXPECT_EQ(trace.runs[1].accesses[0].line, 3);
    EXPECT_EQ(trace.runs[1].accesses[1].line, 5);
    EXPECT_EQ(trace.runs[2].marker, "2027-01-02 19:04:10 cipmenu");
    ASSERT_EQ(trace.runs[2].accesses.size(), 2u);
    EXPECT_EQ(trace.runs[2].accesses[0].micros, 900u);
    EXPECT_EQ(trace.runs[2].accesses[1].line, 9);
}

TEST(TraceReader, ALineLongerThanAnyTraceLineEndsTheReadingThere) {
    // As a trace named to /dev/zero would go on: one line without an end.
    const Trace trace = Read("10452 w 378 00\n" + std::string(100000, '\0'));
    ASSERT_TRUE(trace.error);
    EXPECT_EQ(trace.error->line, 2);
    EXPECT_EQ(trace.error->message, "radek je delsi nez 8192 znaku");
    // A remark with a long device path is still a line.
    EXPECT_FALSE(
        Read("# port 378 at D010 on /" + std::string(4000, 'd') + "\n10452 w 378 00\n").error);
}

TEST(TraceReader, AnEmptyTraceIsNoErrorOfTheReader) {
    for (const char* text : {"", "\n# run 2027-01-02 19:03:00 cipovar\n"}) {
        const Trace trace = Read(text);
        EXPECT_FALSE(trace.error);
        EXPECT_TRUE(trace.runs.empty());
    }
}

} // namespace
