// How the window words a set's verdict: on the restore page's summary
// before the restore, and on the message panel after it.
#pragma once

#include <string>

#include "sets/set_verdict.h"

// What an unproven set lacks that would have proved it whole, naming the
// file: "falta "video.avi.cut.sha256", la lista de sumas que lo probaría".
std::string UnprovenReasonText(const SetVerdict& verdict);

// The summary's caption: the survey's summary as it is for a set that will
// be proven, ", sin comprobar" after it for an unproven one, "No se puede
// restaurar: " and the reason for a refused one.
std::string VerdictSummaryText(const SetVerdict& verdict, const std::string& summary);
// The summary's hint: the whole sentence of an unproven or refused set;
// empty for a set that will be proven.
std::string VerdictSummaryHint(const SetVerdict& verdict);

// The message panel after the restore of an unproven set (never "con
// éxito"): "Restaurado sin comprobar: " and why.
std::string UnprovenRestoredText(const SetVerdict& verdict);
