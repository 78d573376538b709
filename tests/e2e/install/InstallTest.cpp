// The install as a user makes it, into a prefix of the test's own, and the manual pages as man
// renders them.
#include "app/console/ConsoleStartup.h"
#include "app/console/ProgramPath.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/Tmux.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::FindOnPath;
using test_support::ReadAll;
using test_support::RunProgram;
using test_support::TempDir;

const char* const kManPages[] = {"cipovar.1", "cipmenu.1", "cipovar-wave.1"};

std::string Gunzipped(const std::string& file) {
    return test_support::RunCommand({"gzip", "-dc", file}).out;
}

class Installed : public testing::Test {
protected:
    void SetUp() override {
        const test_support::Finished install = RunProgram(
            CMAKE_BINARY, {"--install", BUILD_DIR, "--prefix", Prefix()}, scratch_.Path().string());
        ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    }
    std::string Prefix() const { return prefix_.File("usr"); }
    std::string Bin() const { return Prefix() + "/" INSTALL_BINDIR "/"; }

    TempDir prefix_;
    TempDir scratch_;
};

TEST_F(Installed, EveryFileIsInItsPlace) {
    for (const char* program : {"cipovar", "cipmenu", "cipovar-wave"}) {
        struct stat st {};
        ASSERT_EQ(stat((Bin() + program).c_str(), &st), 0) << program;
        EXPECT_NE(st.st_mode & S_IXUSR, 0u) << program << " can be run";
    }
    const std::string help = Prefix() + "/" INSTALL_DATADIR "/cipovar/CIPOVAR.HLP";
    ASSERT_TRUE(fs::exists(help));
    EXPECT_EQ(ReadAll(help), ReadAll(BUILT_HELP_FILE));
    EXPECT_FALSE(fs::exists(Bin() + "CIPOVAR.HLP")) << "the data directory holds it";
    EXPECT_TRUE(fs::exists(Prefix() + "/" INSTALL_DATADIR "/cipovar/gtkwave-byte-write.tcl"))
        << "the waveform view the manual page names";
    for (const char* page : kManPages) {
        // Compressed, as Debian's policy asks, and whole.
        const std::string installed = Prefix() + "/" INSTALL_MANDIR "/man1/" + page + ".gz";
        ASSERT_TRUE(fs::exists(installed)) << page;
        EXPECT_FALSE(fs::exists(Prefix() + "/" INSTALL_MANDIR "/man1/" + page));
        EXPECT_EQ(Gunzipped(installed), ReadAll(std::string(MAN_SOURCE_DIR "/") + page));
    }
    // The documents: the copyright in the machine-readable format with the licence, the
    // changelog, and the examples the manual page's EXAMPLES use.
    const std::string doc = Prefix() + "/" INSTALL_DOCDIR "/";
    const std::string copyright = ReadAll(doc + "copyright");
    EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/"
                              "copyright-format/1.0/\n",
                              0),
              0u)
        << copyright;
    EXPECT_NE(
        copyright.find("\nFiles: *\nCopyright: 2026 The cipovar developers\nLicense: Expat\n"),
        std::string::npos)
        << copyright;
    EXPECT_NE(copyright.find("\nLicense: Expat\n Permission is hereby granted"), std::string::npos);
    EXPECT_NE(copyright.find("\n .\n THE SOFTWARE IS PROVIDED"), std::string::npos);
    const std::string changelog = Gunzipped(doc + "changelog.gz");
    EXPECT_EQ(changelog.rfind("cipovar (" PROJECT_VERSION ") unstable; urgency=medium\n", 0), 0u)
        << changelog;
    for (const char* example : {"blink.hex", "blink.bin", "blink.asm"}) {
        EXPECT_EQ(ReadAll(doc + "examples/" + example),
                  ReadAll(std::string(EXAMPLES_SOURCE_DIR "/") + example))
            << example;
    }
    // The installed programs run.
    test_support::Finished run = RunProgram(Bin() + "cipovar", {"/?"}, scratch_.Path().string(),
                                            scratch_.Path().string(), {{"CIPOVAR_BOARD", "sim"}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("/LINE"), std::string::npos);
    run = RunProgram(Bin() + "cipovar-wave", {"--help"}, scratch_.Path().string());
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(Installed, CipovarFindsItsHelpInTheDataDirectoryAndACopyBesideItFirst) {
    const std::string installed = Prefix() + "/" INSTALL_DATADIR "/cipovar/CIPOVAR.HLP";
    EXPECT_EQ(app::ProgramFile(Bin(), app::kHelpFileBaseName), installed);
    // A help file beside the binary, as in the build tree, is the one taken.
    fs::copy_file(installed, Bin() + "CIPOVAR.HLP");
    EXPECT_EQ(app::ProgramFile(Bin(), app::kHelpFileBaseName), Bin() + "CIPOVAR.HLP");
    // With neither, the program names the file beside it in its message.
    fs::remove(Bin() + "CIPOVAR.HLP");
    fs::remove(installed);
    EXPECT_EQ(app::ProgramFile(Bin(), app::kHelpFileBaseName), Bin() + "CIPOVAR.HLP");
    EXPECT_EQ(app::ProgramFile("", app::kHelpFileBaseName), "CIPOVAR.HLP")
        << "no directory known: the current one";
}

// The installed windowed cipovar shows its help on F1, from the data directory.
TEST_F(Installed, CipovarShowsItsHelp) {
    if (!test_support::TmuxAvailable()) {
        GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
    }
    const std::string run = scratch_.Write(
        "run.sh", "cd " + scratch_.Path().string() + " && CIPOVAR_BOARD=sim CIPOVAR_SIM_CHIP=" +
                      scratch_.File("chip.sim") + " exec " + Bin() + "cipovar; sleep 60\n");
    test_support::Tmux tmux("sh " + run, 80, 25, scratch_.Path());
    ASSERT_TRUE(tmux.Started());
    ASSERT_TRUE(tmux.WaitFor("Programator AT89CX051")) << tmux.LastScreen(); // the About box
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("Pripojte a zapnete")) << tmux.LastScreen();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("Nyni vlozte procesor")) << tmux.LastScreen();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("Inicializace     Alt-Q")) << tmux.LastScreen();
    tmux.SendKeys({"F1"});
    EXPECT_TRUE(tmux.WaitFor("Napoveda programu Cipovar")) << tmux.LastScreen();
}

TEST_F(Installed, ManFindsThePages) {
    const std::string man = FindOnPath("man");
    if (man.empty()) {
        GTEST_SKIP() << "man is not installed (scripts/install-deps.sh installs man-db)";
    }
    for (const char* name : {"cipovar", "cipmenu", "cipovar-wave"}) {
        const test_support::Finished page =
            RunProgram(man, {"-M", Prefix() + "/" INSTALL_MANDIR, name}, scratch_.Path().string(),
                       {}, {{"MANWIDTH", "80"}, {"MANPAGER", "cat"}, {"PAGER", "cat"}});
        EXPECT_EQ(page.exitCode, 0) << name << ": " << page.err;
        EXPECT_NE(page.out.find("SYNOPSIS"), std::string::npos) << name;
    }
}

TEST(ManualPages, RenderWithoutAWarning) {
    const std::string man = FindOnPath("man");
    if (man.empty()) {
        GTEST_SKIP() << "man is not installed (scripts/install-deps.sh installs man-db)";
    }
    TempDir scratch;
    for (const char* page : kManPages) {
        const test_support::Finished rendered =
            RunProgram(man, {"--warnings", "-l", std::string(MAN_SOURCE_DIR "/") + page},
                       scratch.Path().string(), {}, {{"MANWIDTH", "80"}, {"MANPAGER", "cat"}});
        EXPECT_EQ(rendered.exitCode, 0) << page;
        EXPECT_EQ(rendered.err, "") << page;
        for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "EXAMPLES"}) {
            EXPECT_NE(rendered.out.find(std::string("\n") + section + "\n"), std::string::npos)
                << page << " has " << section;
        }
    }
    // The two programs' pages have the sections a user of a board programmer looks for.
    for (const char* page : {"cipovar.1", "cipmenu.1"}) {
        const test_support::Finished rendered =
            RunProgram(man, {"-l", std::string(MAN_SOURCE_DIR "/") + page}, scratch.Path().string(),
                       {}, {{"MANWIDTH", "80"}, {"MANPAGER", "cat"}});
        for (const char* section : {"OPTIONS", "ENVIRONMENT", "FILES", "THE BOARD"}) {
            EXPECT_NE(rendered.out.find(std::string("\n") + section + "\n"), std::string::npos)
                << page << " has " << section;
        }
        EXPECT_NE(rendered.out.find("Device permissions"), std::string::npos) << page;
    }
}

// The package a user installs, made by CPack from this build as scripts/package.sh makes it,
// is by the policy as lintian checks it: no error and no warning.
TEST(DebianPackage, LintianFindsNoErrorOrWarning) {
    const std::string lintian = FindOnPath("lintian");
    if (lintian.empty() || FindOnPath("dpkg-deb").empty()) {
        GTEST_SKIP() << "lintian or dpkg-deb is not installed (scripts/install-deps.sh test)";
    }
    TempDir out;
    const test_support::Finished packed = RunProgram(
        CPACK_BINARY,
        {"-G", "DEB", "--config", BUILD_DIR "/CPackConfig.cmake", "-B", out.Path().string()},
        out.Path().string(), out.Path().string());
    ASSERT_EQ(packed.exitCode, 0) << packed.out << packed.err;
    std::string package;
    for (const auto& entry : fs::directory_iterator(out.Path())) {
        if (entry.path().extension() == ".deb") {
            package = entry.path().string();
        }
    }
    ASSERT_FALSE(package.empty()) << packed.out;
    const test_support::Finished maintainer =
        test_support::RunCommand({"dpkg-deb", "--field", package, "Maintainer"});
    EXPECT_EQ(maintainer.out, PACKAGE_MAINTAINER "\n") << "the maintainer the build was given";
    const test_support::Finished checked = RunProgram(lintian, {package}, out.Path().string());
    std::string complaints;
    for (std::size_t at = 0; at < checked.out.size();) {
        const std::size_t end = std::min(checked.out.find('\n', at), checked.out.size());
        const std::string line = checked.out.substr(at, end - at);
        if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) {
            complaints += line + "\n";
        }
        at = end + 1;
    }
    EXPECT_EQ(complaints, "") << checked.out << checked.err;
    EXPECT_NE(checked.exitCode, 127) << "lintian ran";
}

} // namespace
