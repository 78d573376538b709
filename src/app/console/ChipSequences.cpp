#include "app/console/ChipSequences.h"

namespace app {

bool SignatureMatches(std::uint16_t signature, const data::ProgSettings& settings) {
    switch (settings.SignatureCheck) {
    case data::kSignatureCheckPresence:
        return !NoChipAnswered(signature);
    case data::kSignatureCheckEqual:
        return signature == settings.ExpectedSignature;
    default:
        return true;
    }
}

bool SignatureCheckPasses(board::ChipOperations& ops, const data::ProgSettings& settings) {
    if (settings.SignatureCheck != data::kSignatureCheckPresence &&
        settings.SignatureCheck != data::kSignatureCheckEqual) {
        return true;
    }
    return SignatureMatches(ops.ReadSignature(), settings) && !CutShort(ops);
}

EraseOutcome EraseUntilBlank(board::ChipOperations& ops, const data::ProgSettings& settings,
                             const std::function<bool(std::uint16_t errors)>& again) {
    EraseOutcome outcome;
    for (;;) {
        ops.EraseChip();
        ++outcome.Attempts;
        if (CutShort(ops)) {
            return outcome;
        }
        outcome.Errors = ops.BlankCheck();
        if (CutShort(ops) || outcome.Errors == 0) {
            return outcome;
        }
        switch (settings.EraseRepeat) {
        case data::kEraseRepeatAsk:
            if (!again(outcome.Errors)) {
                return outcome;
            }
            break;
        case data::kEraseRepeatUpToMax:
            // "At least" the maximum: a maximum of 0 still stops after the first attempt.
            if (outcome.Attempts >= settings.EraseRepeatMax) {
                return outcome;
            }
            break;
        default:
            return outcome;
        }
    }
}

bool WriteLockBits(board::ChipOperations& ops, bool writing, bool reading) {
    if (writing) {
        ops.WriteLockBit1();
        if (CutShort(ops)) {
            return false;
        }
    }
    if (reading) {
        ops.WriteLockBit2();
    }
    return !CutShort(ops);
}

} // namespace app
