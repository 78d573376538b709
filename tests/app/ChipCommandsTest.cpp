// The chip commands of the windowed program on the simulated board, through the headless
// harness on its virtual clock. Each run is told as a transcript: every message box as the user
// sees it (help context, title, rows, buttons) and every chip operation by the title it gives
// the port monitor, in the order they came.
#include "app/ChipCommands.h"

#include "WindowRig.h"
#include "app/Commands.h"
#include "app/HelpContexts.h"
#include "app/SplashCountdown.h"
#include "board/BoardFakes.h"
#include "board/BoardLink.h"
#include "board/ChipOperations.h"
#include "pc/exit/ExitGuard.h"
#include "pc/operation/BoardOwner.h"
#include "sim/SimBoard.h"
#include "tv/Keys.h"
#include "tv/testing/Harness.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Transcript = std::vector<std::string>;

const std::uint16_t kNo = tv::AltKeyOf(U'n');

const std::string kPresence =
    "42 Informace: Potvrdte pritomnost ATMELu v / programatoru. [OK Zrus]";
const std::string kPresenceOkOnly =
    "42 Informace: Potvrdte pritomnost ATMELu v / programatoru. [OK]";
const std::string kErasePresence = "42 Informace: Potvrdte pritomnost ATMELu v / programatoru a "
                                   "pripravenost pro / mazani procesoru. [OK Zrus]";
const std::string kProgramDone = "47 Informace: Programovani je ukonceno. [OK]";
const std::string kEraseDone = "50 Informace: Mazani probehlo uspesne. [OK]";
const std::string kCancelled =
    "90 Informace: Operace byla zastavena uzivatelem. / Procesor je bez napajeni. [OK]";

// The operations by their monitor titles.
const std::string kBlankCheck = "> Kontrola vymazani";
const std::string kWrite = "> Zapis dat";
const std::string kVerify = "> Kontrola shodnosti obsahu";
const std::string kErase = "> Mazani procesoru";
const std::string kLockBit1 = "> Zakazuji dalsi programovani";
const std::string kLockBit2 = "> Zakazuji dalsi cteni";
const std::string kSignature = "> Cteni signatury";
const std::string kRead = "> Cteni dat";

// The port monitor's part the commands reach: the operation titles go into the transcript.
class TranscriptMonitor : public board_test::ScriptedMonitor {
public:
    explicit TranscriptMonitor(Transcript& transcript) : transcript_(transcript) {}
    void WindowTitleChanged(std::string_view title) override {
        if (title != "Vypnuti programatoru") {
            transcript_.push_back("> " + std::string(title));
        }
    }

private:
    Transcript& transcript_;
};

struct CommandRig : app_test::BoardRig {
    explicit CommandRig(const std::string& simOptions = "chip=2051") : BoardRig(simOptions) {
        settings.LastAddress = 0xFF;
        settings.PortIndex = 0;
        settings.ChipCount = 1;
        settings.EraseRepeatMax = 10;
        work.Erase();
        for (int i = 0; i < 16; ++i) {
            work.WorkBuffer[static_cast<std::size_t>(i * 5)] = static_cast<std::uint8_t>(i * 13);
        }
        work.DataLoaded = true;
        ops.ReinitBoard();
        EXPECT_EQ(link.CalibrateTimer(), board::BoardLink::Calibration::Done);
        ops.Step().EndStartup();
        ops.Step().SetMonitor(&monitor);
    }
    ~CommandRig() {
        std::vector<sim::ViolationKind> kinds;
        for (const sim::Violation& v : board.Violations()) {
            kinds.push_back(v.kind);
        }
        EXPECT_EQ(kinds, allowedViolations) << board.ViolationsText();
        EXPECT_TRUE(board.Idle());
        EXPECT_EQ(settings.ProgrammedCount, 0) << "back at 0 whenever no program command runs";
    }

    // The next box shown is recorded and answered with `key`, after `before` has run (which
    // may, say, put another chip into the socket).
    void Answer(std::uint16_t key, std::function<void()> before = {}) {
        h.Then([this, key, before] {
            if (before) {
                before();
            }
            transcript.push_back(ShownBox());
            h.Key(key);
        });
    }
    void Answers(std::initializer_list<std::uint16_t> keys) {
        for (const std::uint16_t key : keys) {
            Answer(key);
        }
    }
    // Runs a command to its end under the answers given so far.
    void Run(std::uint16_t command) {
        EXPECT_TRUE(h.Drive([&] { return commands.Handle(command); }));
        EXPECT_FALSE(h.EndedByScript()) << "a box was left unanswered:\n" << h.Text();
    }

    // "42 Informace: row / row [OK Zrus]" for the message box on the screen.
    std::string ShownBox() {
        int top = -1;
        int left = -1;
        for (int y = 0; y < h.Height() && top < 0; ++y) {
            for (int x = 0; x < h.Width(); ++x) {
                if (h.Glyph(x, y) == U'\u2554') {
                    top = y;
                    left = x;
                    break;
                }
            }
        }
        if (top < 0) {
            ADD_FAILURE() << "no box on the screen:\n" << h.Text();
            return "(none)";
        }
        std::string title = "(untitled)";
        for (const char* kind : {"Varovani", "Chyba", "Informace", "Potvrd"}) {
            if (h.FindInRow(top, std::string(" ") + kind + " ") >= 0) {
                title = kind;
            }
        }
        // The box's size, from its frame's right and lower corners: the standard box is 40 by
        // 9, a box with a longer text is larger.
        int right = left + 1;
        while (right < h.Width() && h.Glyph(right, top) != U'\u2557') {
            ++right;
        }
        int bottom = top + 1;
        while (bottom < h.Height() && h.Glyph(left, bottom) != U'\u255A') {
            ++bottom;
        }
        const int width = right - left + 1;
        std::string out = std::to_string(h.App().CurrentHelpContext()) + " " + title + ":";
        const char* separator = " ";
        for (int y = top + 2; y < bottom - 2; ++y) {
            const std::string cells = h.Cells(left + 3, y, width - 6);
            const std::string row = Trimmed(cells);
            if (row.empty()) {
                continue;
            }
            // Each row is centred in the text area.
            const std::size_t lead = cells.find_first_not_of(' ');
            const std::size_t trail = cells.size() - cells.find_last_not_of(' ') - 1;
            EXPECT_LE(lead > trail ? lead - trail : trail - lead, 1u) << "'" << cells << "'";
            out += separator + row;
            separator = " / ";
        }
        std::string buttons;
        std::string word;
        for (const char c : h.Cells(left + 1, bottom - 2, width - 2) + " ") {
            if (std::isalpha(static_cast<unsigned char>(c))) {
                word += c;
            } else if (!word.empty()) {
                buttons += (buttons.empty() ? "" : " ") + word;
                word.clear();
            }
        }
        return out + " [" + buttons + "]";
    }
    static std::string Trimmed(const std::string& text) {
        const std::size_t first = text.find_first_not_of(' ');
        return first == std::string::npos
                   ? std::string()
                   : text.substr(first, text.find_last_not_of(' ') - first + 1);
    }

    std::vector<std::uint8_t>& Flash() { return board.GetChip()->Flash(); }
    // Another chip in the socket: erased and unlocked.
    void InsertBlankChip() {
        std::fill(Flash().begin(), Flash().end(), std::uint8_t{0xFF});
        board.GetChip()->SetLockBits(false, false);
    }
    int Count(std::uint8_t controlByte, std::uint8_t portLines) const {
        int n = 0;
        for (const auto& t : bus.transfers) {
            n += t.ControlByte == controlByte && t.PortLines == portLines ? 1 : 0;
        }
        return n;
    }
    int ErasePulses() const { return Count(0xA1, 0); }
    int BytePulses() const { return Count(0x8E, 0); }

    app::SplashCountdown splash;
    std::vector<sim::ViolationKind> allowedViolations;
    Transcript transcript;
    TranscriptMonitor monitor{transcript};
    app::ChipCommands commands{h.App(), ops, settings, work, splash};
};

TEST(ChipCommands, OnlyTheNineChipCommandsAreHandled) {
    CommandRig rig;
    for (const std::uint16_t command : {app::cmShowMemory, app::cmHelpBack, tv::cmQuit}) {
        EXPECT_FALSE(rig.commands.Handle(command));
    }
    EXPECT_TRUE(rig.transcript.empty());
    EXPECT_TRUE(rig.bus.transfers.size() == 2u) << "only the board's initialisation";
}

TEST(ChipCommands, ProgramAndVerifyWithEmptyMemoryShowOnlyTheirBox) {
    struct Case {
        std::uint16_t command;
        std::string box;
    };
    for (const Case& c : {Case{app::cmProgramChip,
                               "40 Varovani: Pracovni pamet je prazdna. / Neni co zapsat. [OK]"},
                          Case{app::cmVerifyChip,
                               "40 Varovani: Pracovni pamet je prazdna. / Neni co overit. [OK]"}}) {
        SCOPED_TRACE(c.command);
        CommandRig rig;
        rig.work.DataLoaded = false;
        rig.bus.transfers.clear();
        rig.Answers({tv::kbEnter});
        rig.Run(c.command);
        EXPECT_EQ(rig.transcript, Transcript{c.box});
        EXPECT_TRUE(rig.bus.transfers.empty());
    }
}

TEST(ChipCommands, ProgramWritesVerifiesAndLocksAChip) {
    CommandRig rig;
    rig.settings.ProgOptions = (data::ProgOptionSet{
        .BlankCheck = true, .Verify = true, .ProtectRead = true, .ProtectWrite = true});
    rig.Answers({tv::kbEnter, tv::kbEnter});
    rig.Run(app::cmProgramChip);
    EXPECT_EQ(rig.transcript, (Transcript{kPresence, kBlankCheck, kWrite, kVerify, kLockBit1,
                                          kLockBit2, kProgramDone}));
    EXPECT_TRUE(
        std::equal(rig.Flash().begin(), rig.Flash().begin() + 256, rig.work.WorkBuffer.begin()));
    EXPECT_TRUE(rig.board.GetChip()->LockBit1());
    EXPECT_TRUE(rig.board.GetChip()->LockBit2());
}

TEST(ChipCommands, ProgramOffersToEraseAChipThatIsNotBlank) {
    const std::string question =
        "45 Varovani: Procesor neni vymazan / (12 chyb). Smazat jej? [Ano Zrus]";
    struct Case {
        const char* name;
        std::vector<std::uint16_t> keys;
        Transcript transcript;
        bool written;
    };
    const Case cases[] = {
        {"Yes, the erase cancelled: asked again; Cancel skips the write",
         {tv::kbEnter, tv::kbEnter, tv::kbEsc, tv::kbEsc, tv::kbEnter},
         {kPresence, kBlankCheck, question, kErasePresence, kBlankCheck, question, kProgramDone},
         false},
        {"Yes, the erase done: checked again and written",
         {tv::kbEnter, tv::kbEnter, tv::kbEnter, tv::kbEnter, tv::kbEnter},
         {kPresence, kBlankCheck, question, kErasePresence, kErase, kBlankCheck, kEraseDone,
          kBlankCheck, kWrite, kProgramDone},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandRig rig;
        rig.settings.ProgOptions = data::ProgOptionSet{.BlankCheck = true};
        for (int i = 0; i < 12; ++i) {
            rig.Flash()[static_cast<std::size_t>(200 + i)] = 0x00;
        }
        for (const std::uint16_t key : c.keys) {
            rig.Answer(key);
        }
        rig.Run(app::cmProgramChip);
        EXPECT_EQ(rig.transcript, c.transcript);
        EXPECT_EQ(rig.BytePulses() > 0, c.written);
        EXPECT_EQ(rig.Flash()[200], c.written ? 0xFF : 0x00);
    }
}

TEST(ChipCommands, MultiProgrammingCancelledAtTheSecondChipStartsAfreshNextTime) {
    CommandRig rig;
    rig.settings.ProgOptions = data::ProgOptionSet{.MultiProgram = true};
    rig.settings.ChipCount = 3;
    rig.Answers({tv::kbEnter, tv::kbEsc});
    rig.Run(app::cmProgramChip);
    EXPECT_EQ(rig.transcript, (Transcript{kPresence, kWrite, kPresence})) << "no closing box";

    rig.transcript.clear();
    rig.Answers({tv::kbEnter, tv::kbEnter, tv::kbEnter, tv::kbEnter});
    rig.Run(app::cmProgramChip);
    EXPECT_EQ(rig.transcript,
              (Transcript{kPresence, kWrite, kPresence, kWrite, kPresence, kWrite, kProgramDone}));
}

TEST(ChipCommands, MultiProgrammingCountsChipsThatFailTheSignatureCheck) {
    CommandRig rig("chip=none");
    rig.settings.ProgOptions = (data::ProgOptionSet{.BlankCheck = true, .MultiProgram = true});
    rig.settings.SignatureCheck = data::kSignatureCheckPresence;
    rig.settings.ChipCount = 2;
    rig.Answers({tv::kbEnter, tv::kbEnter, tv::kbEnter, tv::kbEnter, tv::kbEnter});
    rig.Run(app::cmProgramChip);
    const std::string refused = "43 Varovani: Signatura procesoru neodpovida / pozadovanym "
                                "parametrum. / Zapis se neprovede. [OK]";
    EXPECT_EQ(rig.transcript, (Transcript{kPresence, kSignature, refused, kPresence, kSignature,
                                          refused, kProgramDone}));
}

TEST(ChipCommands, MultiProgrammingGoesOnAfterAVerifyFailureAndLocksOnlyGoodChips) {
    // Address 0x10 of the simulated chip does not program. The first and third chips put in
    // happen to hold the wanted byte there already, so only the second one fails verify.
    CommandRig rig("chip=2051,weak=0x10");
    rig.settings.ProgOptions = (data::ProgOptionSet{
        .Verify = true, .ProtectRead = true, .ProtectWrite = true, .MultiProgram = true});
    rig.settings.ChipCount = 3;
    rig.work.WorkBuffer[0x10] = 0x42;
    std::vector<bool> locked;
    const auto insert = [&rig, &locked](bool holdsWeakByte) {
        if (rig.transcript.size() > 1) {
            locked.push_back(rig.board.GetChip()->LockBit1() && rig.board.GetChip()->LockBit2());
        }
        rig.InsertBlankChip();
        if (holdsWeakByte) {
            rig.Flash()[0x10] = 0x42;
        }
    };
    rig.Answer(tv::kbEnter, [&] { insert(true); });
    rig.Answer(tv::kbEnter, [&] { insert(false); });
    rig.Answer(tv::kbEnter);
    rig.Answer(tv::kbEnter, [&] { insert(true); });
    rig.Answer(tv::kbEnter);
    rig.Run(app::cmProgramChip);
    EXPECT_EQ(
        rig.transcript,
        (Transcript{kPresence, kWrite, kVerify, kLockBit1, kLockBit2, kPresence, kWrite, kVerify,
                    "46 Varovani: Programovani bylo neuspesne / (1 chyb). Vymazte "
                    "procesor a / zkuste to znovu [OK]",
                    kPresence, kWrite, kVerify, kLockBit1, kLockBit2, kProgramDone}));
    locked.push_back(rig.board.GetChip()->LockBit1() && rig.board.GetChip()->LockBit2());
    EXPECT_EQ(locked, (std::vector<bool>{true, false, true}));
}

TEST(ChipCommands, EraseRetriesByItsPolicy) {
    struct Case {
        const char* name;
        data::EraseRepeatPolicy policy;
        std::uint16_t repeatMax;
        const char* simOptions;
        std::vector<std::uint16_t> keys;
        Transcript transcript;
        int erases;
    };
    const std::string asked =
        "52 Varovani: Mazani procesoru nebylo uspesne / (3 chyb). Mam to zkusit znovu? [Ano Ne]";
    const Case cases[] = {
        {"no repeat",
         data::kEraseRepeatNever,
         3,
         "chip=2051,erase-tries=1000",
         {tv::kbEnter, tv::kbEnter},
         {kErasePresence, kErase, kBlankCheck,
          "51 Varovani: Mazani procesoru neprobehlo / uspesne / (3 chyb). [OK]"},
         1},
        {"ask: Esc and Yes erase again, No stops",
         data::kEraseRepeatAsk,
         3,
         "chip=2051,erase-tries=1000",
         {tv::kbEnter, tv::kbEsc, tv::kbEnter, kNo},
         {kErasePresence, kErase, kBlankCheck, asked, kErase, kBlankCheck, asked, kErase,
          kBlankCheck, asked},
         3},
        {"up to the maximum, never blank",
         data::kEraseRepeatUpToMax,
         3,
         "chip=2051,erase-tries=1000",
         {tv::kbEnter, tv::kbEnter},
         {kErasePresence, kErase, kBlankCheck, kErase, kBlankCheck, kErase, kBlankCheck,
          "53 Varovani: Ani po provedeni nastaveneho poctu / cyklu nebylo mazani uspesne / "
          "(3 chyb). [OK]"},
         3},
        {"up to the maximum, blank at the second",
         data::kEraseRepeatUpToMax,
         3,
         "chip=2051,erase-tries=2",
         {tv::kbEnter, tv::kbEnter},
         {kErasePresence, kErase, kBlankCheck, kErase, kBlankCheck, kEraseDone},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandRig rig(c.simOptions);
        rig.settings.EraseRepeat = c.policy;
        rig.settings.EraseRepeatMax = c.repeatMax;
        rig.Flash()[1] = 0x00;
        rig.Flash()[0x80] = 0x12;
        rig.Flash()[0xFF] = 0x7F;
        for (const std::uint16_t key : c.keys) {
            rig.Answer(key);
        }
        rig.Run(app::cmEraseChip);
        EXPECT_EQ(rig.transcript, c.transcript);
        EXPECT_EQ(rig.ErasePulses(), c.erases);
    }
}

TEST(ChipCommands, CancelledEraseStepsTheAboutCounterInItsTurnOnly) {
    CommandRig rig;
    rig.Answers({tv::kbEsc});
    rig.Run(app::cmEraseChip);
    EXPECT_EQ(rig.splash.Value(), app::SplashCountdown::kStart) << "not its turn";

    rig.splash.AboutRequested();
    rig.splash.AboutRequested();
    rig.splash.SettingsErrorClosed();
    rig.splash.SettingsCancelled();
    ASSERT_EQ(rig.splash.Value(), 1);
    rig.Answers({tv::kbEsc});
    rig.Run(app::cmEraseChip);
    EXPECT_EQ(rig.splash.Value(), 0);
    EXPECT_EQ(rig.transcript, (Transcript{kErasePresence, kErasePresence}));
    EXPECT_EQ(rig.ErasePulses(), 0);
}

TEST(ChipCommands, ACancelAtAStepPromptEndsTheCommandThere) {
    // The step prompts are answered from a list: "~N~ekrokovat" at the first prompt of the
    // operations named, then "~Z~rusit" at prompt `cancelAt` of the operation after them. After
    // the cancel the board gets the power-down and nothing else, no later operation of the
    // command runs (no other chip either), and one box says what happened instead of a result.
    using board::PromptAnswer;
    struct Case {
        const char* name;
        std::uint16_t command;
        data::ProgOptionSet options;
        data::EraseRepeatPolicy eraseRepeat;
        const char* simOptions;
        int stepsUnprompted; // operations run through with "~N~ekrokovat" before the cancel
        int cancelAt;        // prompt of the next operation answered with "~Z~rusit"
        Transcript transcript;
        int erases;
        int bytesWritten;
    };
    const data::ProgOptionSet programOptions = (data::ProgOptionSet{
        .BlankCheck = true, .Verify = true, .ProtectWrite = true, .MultiProgram = true});
    const Case cases[] = {
        {"erase, at the prompt before its pulse",
         app::cmEraseChip,
         {},
         data::kEraseRepeatNever,
         "chip=2051",
         0,
         4,
         {kErasePresence, kErase, kCancelled},
         0,
         0},
        {"erase, at the power-down's first prompt",
         app::cmEraseChip,
         {},
         data::kEraseRepeatNever,
         "chip=2051",
         0,
         5,
         {kErasePresence, kErase, kCancelled},
         1,
         0},
        {"blank check inside programming",
         app::cmProgramChip,
         programOptions,
         data::kEraseRepeatNever,
         "chip=2051",
         0,
         9,
         {kPresence, kBlankCheck, kCancelled},
         0,
         0},
        {"verify after the write",
         app::cmProgramChip,
         programOptions,
         data::kEraseRepeatNever,
         "chip=2051",
         2,
         1,
         {kPresence, kBlankCheck, kWrite, kVerify, kCancelled},
         0,
         256},
        {"the erase retry loop, at the second erase",
         app::cmEraseChip,
         {},
         data::kEraseRepeatUpToMax,
         "chip=2051,erase-tries=1000",
         2,
         2,
         {kErasePresence, kErase, kBlankCheck, kErase, kCancelled},
         1,
         0},
        {"the signature check before a read",
         app::cmReadChip,
         {},
         data::kEraseRepeatNever,
         "chip=2051",
         0,
         6,
         {kPresenceOkOnly, kSignature, kCancelled},
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CommandRig rig(c.simOptions);
        rig.settings.StepMode = data::kStepModeFull;
        rig.settings.ProgOptions = c.options;
        rig.settings.ChipCount = 3;
        rig.settings.EraseRepeat = c.eraseRepeat;
        rig.settings.EraseRepeatMax = 42;
        rig.settings.SignatureCheck = c.command == app::cmReadChip ? data::kSignatureCheckPresence
                                                                   : data::kSignatureCheckNone;
        const bool erase = c.command == app::cmEraseChip;
        if (erase) {
            rig.Flash()[1] = 0x00;
        }
        const data::Image memory = rig.work.WorkBuffer;
        std::size_t sentAtCancel = 0;
        int prompts = 0;
        int operations = 0;
        rig.monitor.onPrompt = [&] {
            // The operation under way: the last one the transcript names.
            const int operation = static_cast<int>(
                std::count_if(rig.transcript.begin(), rig.transcript.end(),
                              [](const std::string& entry) { return entry.front() == '>'; }));
            if (operation != operations) {
                operations = operation;
                prompts = 0;
            }
            ++prompts;
            if (operation <= c.stepsUnprompted && prompts == 1) {
                rig.monitor.answers = {PromptAnswer::StopPrompting};
            } else if (operation == c.stepsUnprompted + 1 && prompts == c.cancelAt &&
                       sentAtCancel == 0) {
                rig.monitor.answers = {PromptAnswer::Cancel};
                sentAtCancel = rig.bus.transfers.size();
            } else {
                rig.monitor.answers.clear();
            }
        };
        for (const std::string& entry : c.transcript) {
            if (entry.front() != '>') {
                rig.Answers({tv::kbEnter});
            }
        }
        rig.Run(c.command);
        EXPECT_EQ(rig.transcript, c.transcript);
        EXPECT_GT(sentAtCancel, 0u) << "no prompt was cancelled";
        // What the board got after the cancel: the rest of the power-down (all of it unless
        // the cancel came at one of its own prompts), which leaves the board idle.
        const std::vector<std::string> sent = rig.bus.Texts();
        const std::vector<std::string> after(sent.begin() + static_cast<long>(sentAtCancel),
                                             sent.end());
        const std::vector<std::string> powerDown = {"00 A0 06", "00 A0 0E", "00 20 0C"};
        EXPECT_TRUE(after.size() <= powerDown.size() &&
                    std::equal(after.begin(), after.end(), powerDown.end() - after.size()))
            << "only the power-down after the cancel, not " << after.size() << " transfers";
        EXPECT_EQ(rig.ErasePulses(), c.erases);
        EXPECT_EQ(rig.BytePulses(), c.bytesWritten);
        EXPECT_FALSE(rig.board.GetChip()->LockBit1());
        if (erase && c.erases == 0) {
            EXPECT_EQ(rig.Flash()[1], 0x00) << "the chip keeps its data";
        }
        EXPECT_EQ(rig.work.WorkBuffer, memory) << "a cancelled read replaces nothing";
        EXPECT_TRUE(rig.work.DataLoaded);
    }
}

TEST(ChipCommands, ACancelledBoardInitialisationSkipsTheConnectionTest) {
    CommandRig rig;
    rig.settings.StepMode = data::kStepModeSafe;
    rig.monitor.answers = {board::PromptAnswer::Cancel};
    rig.bus.transfers.clear();
    rig.Answers({tv::kbEnter, tv::kbEnter});
    rig.Run(app::cmReinit);
    EXPECT_EQ(rig.transcript, (Transcript{"34 Informace: Pripojte a zapnete programator, / pote "
                                          "stisknete klavesu Enter. [OK]",
                                          kCancelled}));
    EXPECT_EQ(rig.bus.Texts(), (std::vector<std::string>{"00 20 0C"}));
}

TEST(ChipCommands, SignatureBoxShowsWhateverAnsweredAndNamesTheChip) {
    struct Case {
        const char* simOptions;
        std::uint16_t lastAddress;
        data::SignatureCheckPolicy signatureCheck;
        std::string box;
    };
    // No check is made before the signature is shown, whatever the settings ask. A chip the
    // datasheets name is named; the simulator's larger parts are named as simulated sizes.
    const Case cases[] = {
        {"chip=2051", 0x07FF, data::kSignatureCheckNone,
         "23 Informace: Signatura cipu je 1E21h / (00011110 00100001b). / "
         "Procesor AT89C2051, 2 KB. [OK]"},
        {"chip=1051", 0x03FF, data::kSignatureCheckPresence,
         "23 Informace: Signatura cipu je 1E11h / (00011110 00010001b). / "
         "Procesor AT89C1051, 1 KB. [OK]"},
        {"chip=4051", 0x07FF, data::kSignatureCheckPresence,
         "23 Informace: Signatura cipu je 1E41h / (00011110 01000001b). / "
         "Procesor AT89C4051 / ma 4 KB, nastaveno 2 KB. [OK]"},
        {"chip=2051", 0x00FF, data::kSignatureCheckPresence,
         "23 Informace: Signatura cipu je 1E21h / (00011110 00100001b). / "
         "Procesor AT89C2051 / ma 2 KB, nastaveno 256 B. [OK]"},
        {"chip=8k", 0x1FFF, data::kSignatureCheckPresence,
         "23 Informace: Signatura cipu je 1E81h / (00011110 10000001b). / "
         "Simulovany procesor, 8 KB. [OK]"},
        {"chip=16k", 0x07FF, data::kSignatureCheckPresence,
         "23 Informace: Signatura cipu je 1E91h / (00011110 10010001b). / "
         "Simulovany procesor / ma 16 KB, nastaveno 2 KB. [OK]"},
        {"chip=none", 0x07FF, data::kSignatureCheckPresence,
         "23 Informace: Signatura cipu je FFFFh / (11111111 11111111b). [OK]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.simOptions);
        SCOPED_TRACE(c.lastAddress);
        CommandRig rig(c.simOptions);
        rig.settings.SignatureCheck = c.signatureCheck;
        rig.settings.LastAddress = c.lastAddress;
        rig.Answers({tv::kbEnter, tv::kbEnter});
        rig.Run(app::cmReadSignature);
        EXPECT_EQ(rig.transcript, (Transcript{kPresence, kSignature, c.box}));
    }
}

TEST(ChipCommands, ProgramWarnsOnceBeforeItWritesPartOfALargerChip) {
    CommandRig rig("chip=4051");
    rig.settings.LastAddress = 0x07FF;
    rig.settings.SignatureCheck = data::kSignatureCheckPresence;
    rig.settings.ProgOptions = (data::ProgOptionSet{.Verify = true, .MultiProgram = true});
    rig.settings.ChipCount = 2;
    const std::string warning = "100 Varovani: Procesor AT89C4051 / ma 4 KB, nastaveno 2 KB. / "
                                "Zapisi jen prvni 2 KB. [OK Zrus]";
    rig.Answers({tv::kbEnter, tv::kbEnter, tv::kbEnter, tv::kbEnter});
    rig.Run(app::cmProgramChip);
    EXPECT_EQ(rig.transcript, (Transcript{kPresence, kSignature, warning, kWrite, kVerify,
                                          kPresence, kSignature, kWrite, kVerify, kProgramDone}))
        << "the second chip of the run is not warned about again";
    EXPECT_EQ(rig.Flash()[0], 0);
    EXPECT_EQ(rig.Flash()[2048], 0xFF) << "only the size set is written";

    // Cancel ends the command before anything is written, with no closing box.
    CommandRig cancelled("chip=4051");
    cancelled.settings.LastAddress = 0x07FF;
    cancelled.settings.SignatureCheck = data::kSignatureCheckPresence;
    cancelled.Answers({tv::kbEnter, tv::kbEsc});
    cancelled.Run(app::cmProgramChip);
    EXPECT_EQ(cancelled.transcript, (Transcript{kPresence, kSignature, warning}));
    EXPECT_EQ(cancelled.BytePulses(), 0);

    // A chip of the size set, or no signature read (no check asked for): no warning.
    for (const data::SignatureCheckPolicy check :
         {data::kSignatureCheckNone, data::kSignatureCheckPresence}) {
        CommandRig plain(check == data::kSignatureCheckNone ? "chip=4051" : "chip=2051");
        plain.settings.LastAddress = 0x07FF;
        plain.settings.SignatureCheck = check;
        plain.settings.ProgOptions = {};
        plain.Answers({tv::kbEnter, tv::kbEnter});
        plain.Run(app::cmProgramChip);
        EXPECT_EQ(plain.transcript.back(), kProgramDone);
        EXPECT_EQ(std::count(plain.transcript.begin(), plain.transcript.end(), warning), 0);
    }
}

TEST(ChipCommands, VerifyComparesAfterTheSignatureCheck) {
    struct Case {
        const char* simOptions;
        data::SignatureCheckPolicy signatureCheck;
        std::uint16_t expected;
        Transcript transcript;
    };
    const Case cases[] = {
        {"chip=none",
         data::kSignatureCheckPresence,
         0,
         {kPresence, kSignature,
          "43 Varovani: Signatura procesoru neodpovida / pozadovanym parametrum. / Overeni "
          "obsahu se neprovede. [OK]"}},
        {"chip=1051",
         data::kSignatureCheckEqual,
         0x1E21,
         {kPresence, kSignature,
          "44 Varovani: Signatura procesoru neodpovida / pozadovanym parametrum. / Overeni "
          "obsahu se neprovede. [OK]"}},
        {"chip=2051",
         data::kSignatureCheckEqual,
         0x1E21,
         {kPresence, kSignature, kVerify,
          "48 Varovani: Obsah procesoru se neshoduje s / obsahem pracovni pameti / (16 chyb). "
          "[OK]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.simOptions);
        CommandRig rig(c.simOptions);
        rig.settings.SignatureCheck = c.signatureCheck;
        rig.settings.ExpectedSignature = c.expected;
        rig.Answers({tv::kbEnter, tv::kbEnter});
        rig.Run(app::cmVerifyChip);
        EXPECT_EQ(rig.transcript, c.transcript);
    }
}

TEST(ChipCommands, VerifyAfterProgramFindsTheChipEqual) {
    CommandRig rig;
    rig.Answers({tv::kbEnter, tv::kbEnter});
    rig.Run(app::cmProgramChip);
    rig.Answers({tv::kbEnter, tv::kbEnter});
    rig.Run(app::cmVerifyChip);
    EXPECT_EQ(rig.transcript,
              (Transcript{kPresence, kWrite, kProgramDone, kPresence, kVerify,
                          "49 Informace: Obsah procesoru je shodny s / obsahem pracovni pameti. "
                          "[OK]"}));
}

TEST(ChipCommands, ReadReplacesTheMemoryWithoutAskingUnlessEscaped) {
    struct Case {
        std::uint16_t key;
        Transcript transcript;
        bool read;
    };
    for (const Case& c : {Case{tv::kbEnter, {kPresenceOkOnly, "> Cteni dat"}, true},
                          Case{tv::kbEsc, {kPresenceOkOnly}, false}}) {
        SCOPED_TRACE(c.read);
        CommandRig rig;
        rig.work.DataLoaded = false;
        rig.work.SaveFileName = "prace.bin";
        const data::Image unsaved = rig.work.WorkBuffer;
        rig.Flash()[7] = 0x77;
        rig.Answer(c.key);
        rig.Run(app::cmReadChip);
        EXPECT_EQ(rig.transcript, c.transcript);
        EXPECT_EQ(rig.work.DataLoaded, c.read);
        EXPECT_EQ(rig.work.SaveFileName, "prace.bin");
        if (c.read) {
            EXPECT_TRUE(std::equal(rig.Flash().begin(), rig.Flash().begin() + 256,
                                   rig.work.WorkBuffer.begin()));
            EXPECT_EQ(rig.work.WorkBuffer[256], unsaved[256]) << "beyond the chip: untouched";
        } else {
            EXPECT_EQ(rig.work.WorkBuffer, unsaved);
        }
    }
}

TEST(ChipCommands, ReadIsRefusedByAFailedSignatureCheck) {
    CommandRig rig("chip=none");
    rig.settings.SignatureCheck = data::kSignatureCheckPresence;
    rig.Answers({tv::kbEnter, tv::kbEnter});
    rig.Run(app::cmReadChip);
    EXPECT_EQ(rig.transcript, (Transcript{kPresenceOkOnly, kSignature,
                                          "43 Varovani: Signatura procesoru neodpovida / "
                                          "pozadovanym parametrum. / Cteni se neprovede. [OK]"}));
    EXPECT_TRUE(rig.work.DataLoaded) << "left as it was";
}

TEST(ChipCommands, LockBitCommands) {
    struct Case {
        std::uint16_t command;
        Transcript transcript;
        bool lockBit2;
    };
    for (const Case& c : {Case{app::cmProtectWrite, {kPresence, kLockBit1}, false},
                          Case{app::cmProtectAll, {kPresence, kLockBit1, kLockBit2}, true}}) {
        SCOPED_TRACE(c.command);
        CommandRig rig;
        rig.Answers({tv::kbEnter});
        rig.Run(c.command);
        EXPECT_EQ(rig.transcript, c.transcript);
        EXPECT_TRUE(rig.board.GetChip()->LockBit1());
        EXPECT_EQ(rig.board.GetChip()->LockBit2(), c.lockBit2);
    }
}

TEST(ChipCommands, ReinitOnlyAfterOkThenTestsTheConnection) {
    struct Case {
        const char* simOptions;
        std::uint16_t key;
        Transcript transcript;
    };
    const std::string switchOn = "34 Informace: Pripojte a zapnete programator, / pote "
                                 "stisknete klavesu Enter. [OK]";
    const Case cases[] = {
        {"chip=2051", tv::kbEsc, {switchOn}},
        {"chip=2051",
         tv::kbEnter,
         {switchOn, "> Test spojeni",
          "54 Informace: Spojeni s programatorem je v / poradku. [OK]"}},
        {"board=absent",
         tv::kbEnter,
         {switchOn, "> Test spojeni",
          "55 Varovani: Programovaci pripravek neni / pripojen na nastaveny komunikacni / "
          "port. [OK]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transcript.size());
        CommandRig rig(c.simOptions);
        rig.bus.transfers.clear();
        rig.Answer(c.key);
        if (c.key == tv::kbEnter) {
            rig.Answer(tv::kbEnter);
        }
        rig.Run(app::cmReinit);
        EXPECT_EQ(rig.transcript, c.transcript);
        if (c.key == tv::kbEsc) {
            EXPECT_TRUE(rig.bus.transfers.empty());
        } else {
            ASSERT_GE(rig.bus.transfers.size(), 3u);
            EXPECT_EQ(board_test::Text(rig.bus.transfers[0]), "00 20 0C");
            EXPECT_EQ(board_test::Text(rig.bus.transfers[1]), "00 20 0C");
            EXPECT_EQ(board_test::Text(rig.bus.transfers[2]), "00 A0 0C") << "then the test";
        }
    }
}

TEST(ChipCommands, PresenceBoxCarriesItsHelpContextWhichEndsWithTheCommand) {
    CommandRig rig;
    rig.h.App().SetHelpCtx(app::hc::Index);
    rig.h.Then([&] {
        EXPECT_EQ(rig.h.App().CurrentHelpContext(), app::hc::ConfirmChip);
        rig.h.Key(tv::kbF1);
    });
    rig.h.Then([&] {
        EXPECT_EQ(rig.h.App().CurrentHelpContext(), app::hc::ConfirmChip) << "still up";
        EXPECT_NE(rig.h.FindRow("Potvrdte pritomnost ATMELu v"), -1);
        rig.h.Key(tv::kbEsc);
    });
    rig.Run(app::cmVerifyChip);
    EXPECT_EQ(rig.h.App().HelpCtx(), app::hc::Index);
}

TEST(ChipCommands, AChipThatNeverGetsReadyEndsItsWrite) {
    // Multi-programming goes on with the next chip, as after a failed verify.
    CommandRig rig("chip=2051,ready=never");
    // The power-down lowers XTAL1, which a chip that stays busy for ever sees as a step.
    rig.allowedViolations = {sim::ViolationKind::AddressStepWhileBusy};
    rig.settings.ProgOptions =
        (data::ProgOptionSet{.Verify = true, .ProtectWrite = true, .MultiProgram = true});
    rig.settings.ChipCount = 2;
    rig.Answers({tv::kbEnter, tv::kbEnter, tv::kbEsc});
    rig.Run(app::cmProgramChip);
    EXPECT_EQ(rig.transcript,
              (Transcript{kPresence, kWrite,
                          "84 Varovani: Procesor po zapisu na adresu / 0000/0255 nehlasi "
                          "pripravenost. / Zapis nebyl dokoncen. [OK]",
                          kPresence}));
    EXPECT_EQ(rig.BytePulses(), 1);
    EXPECT_FALSE(rig.board.GetChip()->LockBit1());
}

TEST(ChipCommands, AnInterruptionEndsTheCommandWithoutABox) {
    CommandRig rig;
    rig.settings.ProgOptions = (data::ProgOptionSet{.Verify = true, .MultiProgram = true});
    rig.settings.ChipCount = 3;
    board_test::SignalCatcher catcher(SIGTERM);
    pc::ExitGuard guard;
    pc::BoardOwner owner(rig.bus, &guard, nullptr);
    rig.ops.SetOwner(&owner);
    rig.bus.onStatusRead = [&] {
        if (rig.BytePulses() == 10 && board_test::SignalCatcher::caught == 0 &&
            !pc::ExitGuard::InterruptPending()) {
            raise(SIGTERM);
        }
    };
    rig.Answers({tv::kbEnter});
    rig.Run(app::cmProgramChip);
    EXPECT_EQ(board_test::SignalCatcher::caught, 1);
    EXPECT_EQ(rig.transcript, (Transcript{kPresence, kWrite})) << "no verify, no box";
    EXPECT_EQ(rig.BytePulses(), 10);
}

TEST(ChipCommands, APortThatFailsEndsTheCommandWithItsCause) {
    // Each command stops at the failed access: no verify, no lock bits, no closing box, and no
    // signature refusal for a chip that was never asked; the last box names the port's fault.
    const std::string failure = "LPT1 (0x378), /dev/parport0: chyba vstupu a vystupu";
    // The box is wide enough for the whole cause; its help is the port's own topic, not that
    // of a board missing from a port that works.
    const std::string portBox =
        "101 Varovani: Port programatoru nelze pouzit: / LPT1 (0x378), "
        "/dev/parport0: chyba vstupu a vystupu / Operace se neprovedla. [OK]";
    struct Case {
        std::uint16_t command;
        data::SignatureCheckPolicy signatureCheck;
        Transcript transcript;
    };
    const Case cases[] = {
        {app::cmProgramChip, data::kSignatureCheckNone, {kPresence, kBlankCheck, portBox}},
        {app::cmVerifyChip, data::kSignatureCheckPresence, {kPresence, kSignature, portBox}},
        {app::cmTestConnection, data::kSignatureCheckNone, {"> Test spojeni", portBox}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        CommandRig rig;
        rig.settings.ProgOptions =
            (data::ProgOptionSet{.BlankCheck = true, .Verify = true, .MultiProgram = true});
        rig.settings.ChipCount = 3;
        rig.settings.SignatureCheck = c.signatureCheck;
        rig.bus.failure = failure;
        for (const std::string& entry : c.transcript) {
            if (entry.front() != '>') {
                rig.Answers({tv::kbEnter});
            }
        }
        rig.Run(c.command);
        EXPECT_EQ(rig.transcript, c.transcript);
        EXPECT_EQ(rig.settings.ProgrammedCount, 0);
    }
}

} // namespace
