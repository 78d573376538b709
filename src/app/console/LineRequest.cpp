#include "app/console/LineRequest.h"

#include "pc/language/Translate.h"

#include <algorithm>
#include <string_view>

namespace app {
namespace {

struct OperationOption {
    const char* name;
    LineOperation operation;
};

// The operations of their own; the lock options join programming or stand alone.
constexpr OperationOption kOperations[] = {
    {"/READ", LineOperation::Read},           {"/VERIFY", LineOperation::Verify},
    {"/BLANK", LineOperation::Blank},         {"/ERASEONLY", LineOperation::EraseOnly},
    {"/SIGNATURE", LineOperation::Signature},
};
constexpr std::string_view kLock1 = "/LOCK1";
constexpr std::string_view kLock2 = "/LOCK2";

const OperationOption* OperationNamed(std::string_view name) {
    for (const OperationOption& option : kOperations) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

std::string Together(std::string_view first, std::string_view second) {
    return pc::Fill(pc::Tr("Chyba v zadani: parametry {1} a {2} nelze pouzit spolecne."), first,
                    second);
}

} // namespace

bool LineRequest::IsOption(const std::string& upperCased) {
    return upperCased == kLock1 || upperCased == kLock2 || OperationNamed(upperCased) != nullptr;
}

bool LineRequest::Apply(const std::string& upperCased) {
    if (!IsOption(upperCased)) {
        return false;
    }
    Lock1 = Lock1 || upperCased == kLock1;
    Lock2 = Lock2 || upperCased == kLock2;
    Given.push_back(upperCased);
    return true;
}

bool LineRequest::LoadsFiles() const {
    return std::none_of(Given.begin(), Given.end(), [](const std::string& name) {
        const OperationOption* option = OperationNamed(name);
        return option != nullptr && option->operation != LineOperation::Verify;
    });
}

LineOperation LineRequest::Operation(bool fileGiven, bool eraseFirst) const {
    for (const std::string& name : Given) {
        if (const OperationOption* option = OperationNamed(name)) {
            return option->operation;
        }
    }
    if ((Lock1 || Lock2) && !fileGiven && !eraseFirst) {
        return LineOperation::Lock;
    }
    return LineOperation::Program;
}

std::string LineRequest::Clash(bool lineMode, bool eraseFirst, std::size_t files,
                               std::string_view stepping) const {
    if (Given.empty()) {
        return {};
    }
    if (!lineMode) {
        return pc::Fill(
            pc::Tr("Chyba v zadani: parametr {1} patri jen do radkoveho rezimu (/LINE)."),
            Given.front());
    }
    const std::string* operation = nullptr;
    const std::string* lock = nullptr;
    for (const std::string& name : Given) {
        if (OperationNamed(name) == nullptr) {
            lock = lock != nullptr ? lock : &name;
        } else if (operation == nullptr) {
            operation = &name;
        } else if (name != *operation) {
            return Together(*operation, name);
        }
    }
    // Safe stepping never applies 12 V, so a lock bit or an erase would be reported done
    // without having happened; full-voltage stepping would need the prompts the line mode
    // does not show.
    const std::string* needsVoltage =
        operation != nullptr && *operation == "/ERASEONLY" ? operation : lock;
    if (!stepping.empty() && needsVoltage != nullptr) {
        return stepping == kSteppingFromSettings
                   ? pc::Fill(pc::Tr("Chyba v zadani: parametr {1} nelze pouzit s bezpecnym "
                                     "krokovacim rezimem nastavenym v cipovar.cfg."),
                              *needsVoltage)
                   : Together(stepping, *needsVoltage);
    }
    if (operation == nullptr) {
        return {}; // the lock bits, after programming or alone
    }
    if (lock != nullptr) {
        return Together(*operation, *lock);
    }
    if (eraseFirst) {
        return Together("/ERASE", *operation);
    }
    switch (Operation(files > 0, false)) {
    case LineOperation::Read:
        if (files > 1) {
            return pc::Fill(pc::Tr("Chyba v zadani: parametr {1} bere jen jedno jmeno souboru."),
                            *operation);
        }
        [[fallthrough]];
    case LineOperation::Verify:
        return files == 0 ? pc::Fill(pc::Tr("Chyba v zadani: parametr {1} vyzaduje jmeno souboru."),
                                     *operation)
                          : std::string();
    default:
        return files > 0
                   ? pc::Fill(pc::Tr("Chyba v zadani: parametr {1} nebere zadne jmeno souboru."),
                              *operation)
                   : std::string();
    }
}

} // namespace app
