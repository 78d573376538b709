#pragma once
// A program's diagnostics (which board it drives, why a port could not be opened) go to
// standard error while the console is what the user sees. Once a full-screen program owns the
// terminal, a line written there would land in the middle of its screen, so from then on the
// lines are kept: the program shows them its own way, or lets them through once the terminal
// is back.
#include "pc/console/Console.h"

#include <string>
#include <vector>

namespace pc {

class DiagnosticRelay : public Console {
public:
    explicit DiagnosticRelay(Console& console) : console_(console) {}

    void Write(std::string_view text) override { console_.Write(text); }
    void Diagnostic(std::string_view line) override;
    bool WaitKey() override { return console_.WaitKey(); }
    bool OutputIsTerminal() const override { return console_.OutputIsTerminal(); }

    // From now on the lines are kept instead of written.
    void KeepLines() { keeping_ = true; }
    // The lines kept since the last call.
    std::vector<std::string> TakeLines();
    // The kept lines to the console, and from now on every line as it comes.
    void PassLines();

private:
    Console& console_;
    bool keeping_ = false;
    std::vector<std::string> kept_;
};

} // namespace pc
