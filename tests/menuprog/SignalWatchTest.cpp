// The signals that end cipmenu in order: each is noted instead of killing the process, so the
// program can power the chip down and put the terminal back; the watch gives the old handlers
// back when it goes.
#include "menuprog/SignalWatch.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

TEST(SignalWatchTest, EveryEndingSignalIsNotedNotFatal) {
    // SIGQUIT is what Ctrl+\ sends from the keyboard.
    for (const int signalNumber : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        menuprog::SignalWatch watch;
        EXPECT_EQ(menuprog::SignalWatch::Pending(), 0);
        ASSERT_EQ(std::raise(signalNumber), 0);
        EXPECT_EQ(menuprog::SignalWatch::Pending(), signalNumber);
    }
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGQUIT, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL) << "the watch gave the old handler back";
}

} // namespace
