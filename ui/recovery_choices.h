// The cut page's choice of recovery data: how many pieces may be lost or
// damaged and the file still restores, each as its list shows it, and why a
// cut cannot carry that many.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RecoveryChoice {
    const char* text;             // as the list shows it
    std::int32_t recoverySlices;  // CutRequest::recoverySlices
};

// None (the first, chosen at start: the cut as it always was), one piece,
// two pieces.
extern const std::vector<RecoveryChoice> kRecoveryChoices;

// Why a cut into `pieceCount` pieces cannot carry `recoverySlices` slices of
// recovery data, in the page's words after the file's name and a colon, or
// nothing when it can: never more
// than the pieces, each piece one slice of the data, which holds
// par2::kMostInputSlices at most.
std::optional<std::string> RecoveryChoiceProblem(std::int64_t pieceCount, std::int32_t recoverySlices);
