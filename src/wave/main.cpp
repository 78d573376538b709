// cipovar-wave: turns a port trace of cipovar or cipmenu (CIPOVAR_TRACE) into a Value Change
// Dump of the programmer board's lines, for GTKWave or PulseView.
#include "pc/errors/ErrorText.h"
#include "pc/files/FileReplace.h"
#include "pc/language/Language.h"
#include "pc/language/Translate.h"
#include "pc/ports/ParallelPort.h"
#include "wave/BoardDecoder.h"
#include "wave/TraceReader.h"
#include "wave/Waveform.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// The usage in Czech; it is shown in the current language.
constexpr const char* kUsage = pc::TrMark(
    "Pouziti: cipovar-wave [--port LPT1|LPT2|LPT3] [--run N] <zaznam> <vystup.vcd>\n"
    "         cipovar-wave --list <zaznam>\n"
    "Prevede zaznam portu z programu cipovar nebo cipmenu (CIPOVAR_TRACE=<zaznam>) na prubehy\n"
    "linek desky programatoru ve formatu Value Change Dump pro GTKWave nebo PulseView.\n"
    "  --port LPTn  port, jehoz pristupy se prevedou, kdyz jich beh ovlada vic\n"
    "  --run N      N-ty beh programu v zaznamu (jinak posledni)\n"
    "  --list       vypise behy v zaznamu s casem spusteni, poctem pristupu a delkou\n");

int Fail(const std::string& message) {
    std::cerr << "cipovar-wave: " << message << "\n";
    return 1;
}

int UsageError(const std::string& message) {
    std::cerr << "cipovar-wave: " << message << "\n" << pc::Tr(kUsage);
    return 2;
}

std::optional<std::uint16_t> PortByName(const std::string& name) {
    for (std::size_t i = 0; i < std::size(pc::kParallelPortBases); ++i) {
        if (name == "LPT" + std::to_string(i + 1) || name == "lpt" + std::to_string(i + 1)) {
            return pc::kParallelPortBases[i];
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> RunNumber(const std::string& text) {
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size() || number == 0) {
        return std::nullopt;
    }
    return number;
}

std::string Where(const std::string& traceName, const wave::TraceError& error) {
    return error.line > 0 ? traceName + ":" + std::to_string(error.line) + ": " + error.message
                          : traceName + ": " + error.message;
}

// "12,345 s" ("12.345 s" in English): the time from a run's first access to its last, to the
// millisecond.
std::string Length(const wave::TraceRun& run) {
    const std::uint64_t millis =
        (run.accesses.back().micros - run.accesses.front().micros + 500) / 1000;
    const std::string fraction = std::to_string(1000 + millis % 1000).substr(1);
    return pc::Fill(pc::Tr("{1},{2} s"), millis / 1000, fraction);
}

void List(const std::string& traceName, const wave::Trace& trace) {
    const std::size_t runs = trace.runs.size();
    std::cout << pc::Fill(pc::TrPlural(runs, "Zaznam {1} obsahuje {2} beh.",
                                       "Zaznam {1} obsahuje {2} behy.",
                                       "Zaznam {1} obsahuje {2} behu."),
                          traceName, runs)
              << "\n";
    for (std::size_t i = 0; i < runs; ++i) {
        const wave::TraceRun& run = trace.runs[i];
        const std::size_t accesses = run.accesses.size();
        std::cout << "  " << i + 1 << ": "
                  << pc::Fill(pc::TrPlural(accesses, "{1}, od radku {2}, {3} pristup, {4}",
                                           "{1}, od radku {2}, {3} pristupy, {4}",
                                           "{1}, od radku {2}, {3} pristupu, {4}"),
                              run.marker.empty() ? std::string(pc::Tr("(bez znacky behu)"))
                                                 : run.marker,
                              run.accesses.front().line, accesses, Length(run))
                  << "\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    pc::UseLanguage(pc::LanguageOfEnvironment());
    std::vector<std::string> files;
    std::optional<std::uint16_t> port;
    std::optional<std::size_t> runNumber;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            std::cout << pc::Tr(kUsage);
            return 0;
        }
        if (argument == "-V" || argument == "--version") {
            std::cout << CIPOVAR_VERSION_LINE "\n";
            return 0;
        }
        if (argument == "--port") {
            if (i + 1 == argc || !(port = PortByName(argv[i + 1]))) {
                return UsageError(pc::Tr("volba --port chce LPT1, LPT2 nebo LPT3"));
            }
            ++i;
        } else if (argument == "--run") {
            if (i + 1 == argc || !(runNumber = RunNumber(argv[i + 1]))) {
                return UsageError(pc::Tr("volba --run chce cislo behu od 1"));
            }
            ++i;
        } else if (argument == "--list") {
            list = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return UsageError(pc::Fill(pc::Tr("neznama volba {1}"), argument));
        } else {
            files.push_back(argument);
        }
    }
    if (list ? files.size() != 1 || port || runNumber : files.size() != 2) {
        return UsageError(list ? pc::Tr("volba --list chce jen zaznam")
                               : pc::Tr("je treba zaznam a vystupni soubor"));
    }
    const std::string& traceName = files[0];

    std::ifstream in(traceName);
    if (!in) {
        return Fail(traceName + ": " + pc::ErrorText(errno));
    }
    const wave::Trace trace = wave::ReadTrace(in);
    if (trace.error) {
        return Fail(Where(traceName, *trace.error));
    }
    if (list) {
        List(traceName, trace);
        return 0;
    }
    if (trace.runs.empty()) {
        return Fail(pc::Fill(pc::Tr("{1}: zaznam neobsahuje zadny pristup k portu"), traceName));
    }
    const std::size_t chosen = runNumber.value_or(trace.runs.size());
    if (chosen > trace.runs.size()) {
        const std::size_t runs = trace.runs.size();
        return Fail(pc::Fill(pc::TrPlural(runs,
                                          "{1}: beh {2} v zaznamu neni, zaznam obsahuje {3} beh "
                                          "(vypise je volba --list)",
                                          "{1}: beh {2} v zaznamu neni, zaznam obsahuje {3} behy "
                                          "(vypise je volba --list)",
                                          "{1}: beh {2} v zaznamu neni, zaznam obsahuje {3} behu "
                                          "(vypise je volba --list)"),
                             traceName, chosen, runs));
    }
    const wave::TraceRun& run = trace.runs[chosen - 1];
    const wave::PortChoice choice = wave::ChoosePort(run.accesses, port);
    if (choice.error) {
        return Fail(Where(traceName, *choice.error));
    }
    const std::string source =
        run.marker.empty()
            ? pc::Fill(pc::Tr("{1}, beh {2} z {3}"), traceName, chosen, trace.runs.size())
            : pc::Fill(pc::Tr("{1}, beh {2} z {3} ({4})"), traceName, chosen, trace.runs.size(),
                       run.marker);
    const std::string dump = wave::MakeWaveform(run.accesses, choice.base, source);
    // A failed write leaves whatever was there before, never half a dump.
    const std::string& outputName = files[1];
    if (const pc::FileResult saved = pc::ReplaceFile(outputName, dump); saved.Failed()) {
        return Fail(outputName + ": " + pc::ErrorText(saved.Error()));
    }
    return 0;
}
