// The cut page's recovery choices.
#include "recovery_choices.h"

#include "platform/conversions.h"
#include "recovery/par2_packets.h"

// Order matters to RecoveryChoiceProblem: it names the first entry as the choice without recovery
// data, and needs the counts to rise so that the last one that fits is the largest.
const std::vector<RecoveryChoice> kRecoveryChoices = {
    {"Ninguna", 0},
    {"1 pieza", 1},
    {"2 piezas", 2},
};

std::optional<std::string> RecoveryChoiceProblem(std::int64_t pieceCount, std::int32_t recoverySlices)
{
    // With 1 piece and 2 slices, the loop stops replacing "largest" at "1 pieza", and the text
    // offers "Ninguna" to "1 pieza".
    if (recoverySlices > pieceCount) {
        // The choices that the count takes, from the first to the largest.
        const char* largest = kRecoveryChoices.front().text;
        for (const RecoveryChoice& choice : kRecoveryChoices)
            if (choice.recoverySlices <= pieceCount)
                largest = choice.text;
        return "con " + IntToStr(pieceCount) + (pieceCount == 1 ? " pieza" : " piezas") + " no pueden perderse " +
               IntToStr(recoverySlices) + " (en \"Recuperación\", de \"" + kRecoveryChoices.front().text + "\" a \"" +
               largest + "\")";
    }
    const auto most = static_cast<std::int64_t>(par2::kMostInputSlices);
    // Without recovery data the number of pieces is not limited here.
    if (recoverySlices > 0 && pieceCount > most)
        return "los datos de recuperación cubren " + IntToStr(most) + " piezas como mucho, y serían " +
               IntToStr(pieceCount) + " (elige \"" + kRecoveryChoices.front().text +
               "\" en \"Recuperación\", o piezas más grandes)";
    return std::nullopt;
}
