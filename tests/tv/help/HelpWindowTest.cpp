#include "HelpFromSource.h"
#include "tv/Keys.h"
#include "tv/help/HelpViewer.h"
#include "tv/testing/Harness.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

const char* const kSource = R"(.topic 1
Index: {Alpha|2} {Beta|3} {Gamma|2}
.topic 2
Alpha topic {back|1}
.topic 3
Beta topic
)";

// The window sits at the top left of the screen, so topic text starts at row 1, column 1.
class HelpWindowTest : public ::testing::Test {
protected:
    HelpWindowTest() : file_(HelpFromSource(kSource)) {}

    std::unique_ptr<HelpWindow> Window(std::uint16_t topic,
                                       const HelpWindow::ViewerFactory& factory = {}) {
        return std::make_unique<HelpWindow>(Rect(0, 0, 50, 18), "Napoveda programu Cipovar", file_,
                                            history_, topic, factory);
    }

    // The attribute of the first cell of word on the first row of text.
    std::uint8_t AttrOf(const std::string& word) {
        const int x = h_.FindInRow(1, word);
        EXPECT_GE(x, 0) << word << " not in '" << h_.Row(1) << "'";
        return h_.Attr(std::max(x, 0), 1);
    }

    testing::Harness h_;
    HelpFile file_;
    HelpHistory history_;
};

TEST_F(HelpWindowTest, TabAndShiftTabWrapAroundTheCrossReferences) {
    auto window = Window(1);
    HelpViewer& viewer = window->Viewer();
    // Which reference is drawn selected after each step.
    struct Step {
        std::uint16_t key;
        const char* selected;
    };
    const Step steps[] = {{0, "Alpha"},     {kbTab, "Beta"},       {kbTab, "Gamma"},
                          {kbTab, "Alpha"}, {kbShiftTab, "Gamma"}, {kbShiftTab, "Beta"}};
    for (const Step& step : steps) {
        h_.Then([&, step] {
            if (step.key != 0) {
                h_.Key(step.key);
            }
        });
        h_.Then([&, step] {
            const std::uint8_t selected = viewer.GetColor(3);
            const std::uint8_t reference = viewer.GetColor(2);
            ASSERT_NE(selected, reference);
            for (const char* word : {"Alpha", "Beta", "Gamma"}) {
                EXPECT_EQ(AttrOf(word), std::string(word) == step.selected ? selected : reference)
                    << word << " after key " << step.key;
            }
            EXPECT_EQ(AttrOf("Index"), viewer.GetColor(1));
        });
    }
    h_.Then([&] { h_.Key(kbEsc); });
    EXPECT_EQ(h_.Exec(*window), cmCancel);
}

TEST_F(HelpWindowTest, EnterFollowsAndAltF1GoesBack) {
    auto window = Window(1);
    h_.Keys({kbTab, kbEnter});
    h_.Then([&] {
        EXPECT_EQ(h_.FindInRow(1, "Beta topic"), 1);
        EXPECT_EQ(history_.Topics(), (std::deque<std::uint16_t>{1, 3}));
        h_.Key(kbAltF1);
    });
    h_.Then([&] {
        EXPECT_EQ(h_.FindInRow(1, "Index: Alpha Beta Gamma"), 1);
        EXPECT_EQ(history_.Topics(), (std::deque<std::uint16_t>{1}));
        h_.Key(kbEsc);
    });
    EXPECT_EQ(h_.Exec(*window), cmCancel);
    EXPECT_EQ(window->Viewer().Topic(), 1);
}

TEST_F(HelpWindowTest, ProgramsBackCommandGoesBackToo) {
    auto window = Window(1);
    window->Viewer().SetBackCommand(119);
    h_.Keys({kbEnter}); // Alpha -> 2
    h_.Then([&] { h_.App().PutEvent(Event::Command(119)); });
    h_.Then([&] {
        EXPECT_EQ(window->Viewer().Topic(), 1);
        h_.Key(kbEsc);
    });
    h_.Exec(*window);
}

TEST_F(HelpWindowTest, ClickSelectsAndDoubleClickFollows) {
    auto window = Window(1);
    h_.Then([&] { h_.Click(h_.FindInRow(1, "Gamma") + 1, 1); });
    h_.Then([&] {
        EXPECT_EQ(AttrOf("Gamma"), window->Viewer().GetColor(3));
        EXPECT_EQ(window->Viewer().Topic(), 1);
        h_.Click(h_.FindInRow(1, "Beta"), 1, true);
    });
    h_.Then([&] {
        EXPECT_EQ(h_.FindInRow(1, "Beta topic"), 1);
        h_.Key(kbEsc);
    });
    h_.Exec(*window);
    EXPECT_EQ(history_.Topics(), (std::deque<std::uint16_t>{1, 3}));
}

TEST_F(HelpWindowTest, MissingTopicShowsTheProgramsTextAndGrayKeysStep) {
    file_.SetMissingTopicText("Pro tuto polozku neni napoveda definovana.");
    auto window = Window(3);
    h_.Keys({kbGrayPlus});
    h_.Then([&] {
        EXPECT_EQ(window->Viewer().Topic(), 4);
        EXPECT_EQ(h_.FindInRow(1, "Pro tuto polozku neni napoveda definovana."), 1);
        h_.Keys({kbGrayMinus, kbGrayMinus});
    });
    h_.Then([&] {
        EXPECT_EQ(h_.FindInRow(1, "Alpha topic back"), 1);
        h_.Key(kbEsc);
    });
    h_.Exec(*window);
    EXPECT_EQ(history_.Topics(), (std::deque<std::uint16_t>{1})); // stepping adds nothing
}

TEST_F(HelpWindowTest, ScrollsToTheSelectedReferenceAndByKeys) {
    std::string source = ".topic 1\nTop {first|1}\n";
    for (int line = 1; line <= 30; ++line) {
        source += " line " + std::to_string(line) + "\n";
    }
    source += "{last|1}\n";
    const HelpFile file = HelpFromSource(source);
    HelpWindow window(Rect(0, 0, 50, 18), "Napoveda", file, history_, 1);
    // Sixteen rows of text inside the frame: the last line (32nd) needs the topic scrolled.
    h_.Keys({kbTab});
    h_.Then([&] {
        EXPECT_EQ(h_.FindInRow(16, "last"), 1);
        EXPECT_EQ(h_.FindRow("Top first"), -1);
        EXPECT_EQ(window.Viewer().Navigator().Top(), 16);
        h_.Keys({kbHome, kbDown, kbDown});
    });
    h_.Then([&] {
        EXPECT_EQ(h_.FindInRow(1, "line 2"), 2);
        h_.Keys({kbCtrlPgDn});
    });
    h_.Then([&] {
        EXPECT_EQ(h_.FindInRow(16, "last"), 1);
        h_.Key(kbHome);
        h_.Click(49, 16); // the scroll bar's lower arrow, on the window's right edge
    });
    h_.Then([&] {
        EXPECT_EQ(window.Viewer().Navigator().Top(), 1);
        EXPECT_EQ(h_.FindInRow(1, "line 1"), 2);
        h_.Key(kbEsc);
    });
    h_.Exec(window);
}

TEST_F(HelpWindowTest, ZoomingReflowsTheTopicToTheNewWidth) {
    const HelpFile file = HelpFromSource(".topic 1\n" + std::string(30, 'a') + " " +
                                         std::string(30, 'b') + " {end|1}\n");
    HelpWindow window(Rect(0, 0, 50, 18), "Napoveda", file, history_, 1);
    h_.Then([&] {
        EXPECT_EQ(h_.FindInRow(2, std::string(30, 'b') + " end"), 1);
        h_.App().PutEvent(Event::Command(cmZoom));
    });
    h_.Then([&] {
        EXPECT_GT(window.Size().x, 70);
        EXPECT_EQ(h_.FindInRow(1, std::string(30, 'a') + " " + std::string(30, 'b') + " end"), 1);
        EXPECT_EQ(window.Viewer().Size(), (Point{window.Size().x - 2, window.Size().y - 2}));
        h_.Key(kbEsc);
    });
    h_.Exec(window);
}

// A derived viewer gets the gray keys for its own use.
class CountingViewer : public HelpViewer {
public:
    using HelpViewer::HelpViewer;
    int steps = 0;

protected:
    void StepTopic(int delta) override { steps += delta * 10 + (delta < 0 ? -1 : 1); }
};

TEST_F(HelpWindowTest, DerivedViewerReplacesTheGrayKeyOperation) {
    CountingViewer* counting = nullptr;
    auto window = Window(2, [&](const Rect& bounds, const HelpFile& file, HelpHistory& history,
                                ScrollBar* scrollBar) {
        auto viewer = std::make_unique<CountingViewer>(bounds, file, history, scrollBar);
        counting = viewer.get();
        return viewer;
    });
    h_.Keys({kbGrayPlus, kbGrayPlus, kbGrayMinus, kbEsc});
    h_.Exec(*window);
    ASSERT_NE(counting, nullptr);
    EXPECT_EQ(counting->steps, 11 + 11 - 11);
    EXPECT_EQ(counting->Topic(), 2);
}

} // namespace
} // namespace tv
