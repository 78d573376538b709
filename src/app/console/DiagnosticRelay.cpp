#include "app/console/DiagnosticRelay.h"

#include <utility>

namespace app {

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

} // namespace app
