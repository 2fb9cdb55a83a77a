// The cut page's recovery choices.
#include "recovery_choices.h"

#include "conversions.h"
#include "par2_packets.h"

const std::vector<RecoveryChoice> kRecoveryChoices = {
    {"Ninguna", 0},
    {"1 pieza", 1},
    {"2 piezas", 2},
};

std::optional<std::string> RecoveryChoiceProblem(std::int64_t pieceCount, std::int32_t recoverySlices)
{
    if (recoverySlices > pieceCount)
        return "Con " + IntToStr(pieceCount) + (pieceCount == 1 ? " pieza" : " piezas") + " no pueden perderse " +
               IntToStr(recoverySlices) + ": elige menos piezas en \"Recuperación\".";
    const auto most = static_cast<std::int64_t>(par2::kMostInputSlices);
    if (recoverySlices > 0 && pieceCount > most)
        return "Los datos de recuperación cubren " + IntToStr(most) + " piezas como mucho, y serían " +
               IntToStr(pieceCount) + ": elige \"Ninguna\" en \"Recuperación\" o piezas más grandes.";
    return std::nullopt;
}
