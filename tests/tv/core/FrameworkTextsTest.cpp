// The framework's own texts in each language: a message box of every kind with every button,
// and the disk error line with its two answers.
#include "ShellApp.h"
#include "pc/language/Language.h"
#include "tv/DiskError.h"
#include "tv/MessageBox.h"
#include "tv/StatusLine.h"
#include "tv/Text.h"
#include "tv/testing/Harness.h"
#include "tv/testing/Layout.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::IsEmpty;

class FrameworkTexts : public ::testing::TestWithParam<pc::Language> {
protected:
    pc::ScopedLanguage language_{GetParam()};
};

TEST_P(FrameworkTexts, AMessageBoxOfEveryKindFitsItsTitleAndButtons) {
    constexpr unsigned kAllButtons =
        tv::BoxButton::Yes | tv::BoxButton::No | tv::BoxButton::OK | tv::BoxButton::Cancel;
    for (const tv::BoxKind kind : {tv::BoxKind::Warning, tv::BoxKind::Error,
                                   tv::BoxKind::Information, tv::BoxKind::Confirmation}) {
        tv::testing::Harness h;
        std::vector<std::string> faults{"no box"};
        h.Then([&] {
            if (auto* box = dynamic_cast<tv::Window*>(h.App().TopModal())) {
                faults = tv::testing::LayoutFaults(*box);
            }
            h.Key(tv::kbEsc);
        });
        h.Drive([&] { return tv::MessageBox(h.App(), kind, "\x03Text", kAllButtons); });
        EXPECT_THAT(faults, IsEmpty()) << static_cast<int>(kind);
    }
}

TEST_P(FrameworkTexts, EveryDiskErrorShowsWholeBesideTheAnswersThatTheMouseFinds) {
    tv::testing::Harness h;
    tvtest::ShellApp app(h.Screen(), h.Clock());
    h.Attach(app);
    const int room = app.GetStatusLine()->RetryMessageRoom();
    for (int number = 0; number < 16; ++number) {
        EXPECT_LE(tv::TextWidth(tv::DiskErrorMessage(number, "/media/usb")), room) << number;
    }
    // The answers stand at the line's right end, two blanks apart: a click on the first
    // retries, one on the second gives up.
    for (const bool clickRetry : {true, false}) {
        int column = -1;
        h.Then([&] {
            const int at = h.FindInRow(24, "Enter");
            // The first answer has no letter outside ASCII, so its bytes are its cells.
            const int gap = static_cast<int>(h.Cells(at, 24, h.Width() - at).find("  "));
            column = clickRetry ? at + 1 : at + gap + 3;
            h.Click(column, 24);
        });
        EXPECT_EQ(h.Drive([&] { return tv::AskDiskError(app, 0, "/media/usb"); }), clickRetry)
            << column;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, FrameworkTexts,
                         ::testing::Values(pc::Language::Czech, pc::Language::English),
                         [](const ::testing::TestParamInfo<pc::Language>& language) {
                             return language.param == pc::Language::Czech ? "Czech" : "English";
                         });

} // namespace
