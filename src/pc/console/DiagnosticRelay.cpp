#include "pc/console/DiagnosticRelay.h"

#include <utility>

namespace pc {

void DiagnosticRelay::Diagnostic(std::string_view line) {
    if (keeping_) {
        kept_.emplace_back(line);
    } else {
        console_.Diagnostic(line);
    }
}

std::vector<std::string> DiagnosticRelay::TakeLines() {
    return std::exchange(kept_, {});
}

void DiagnosticRelay::PassLines() {
    keeping_ = false;
    for (const std::string& line : TakeLines()) {
        console_.Diagnostic(line);
    }
}

} // namespace pc
