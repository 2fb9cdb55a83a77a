// The piece-set survey as the restore page shows it.
#include "restore_fields.h"

#include <cstdint>
#include <optional>

#include "conversions.h"
#include "naming.h"
#include "piece_set_scan.h"
#include "set_verdict.h"
#include "size_texts.h"
#include "verdict_texts.h"

void SurveyPieces(const std::string& chosenPath, RestoreFields& fields)
{
    fields.StaticText7.caption = ExtractFileName(chosenPath);
    fields.StaticText7.white = fields.StaticText8.white = fields.StaticText9.white = fields.StaticText10.white = true;
    fields.StaticText7.hint = chosenPath;

    // The name the restore will write: the set's, as its folder shows it
    // (a numbered set's .crc file may give it), and the verdict that the
    // restore will give before it reads a byte of data.
    const PieceSetScan scan = ScanPieceSet(chosenPath);
    const std::string& directory = fields.StaticText6.caption;
    const SetVerdict verdict = JudgeSet(scan, directory.empty() ? std::nullopt : std::optional<std::string>(directory));
    const std::int64_t total = TotalBytes(scan.pieces);
    const std::int64_t count = static_cast<std::int64_t>(scan.pieces.size());

    fields.StaticText9.caption = verdict.restoredName;
    fields.StaticText8.caption = SetSizeKbText(total);
    fields.StaticText8.hint = SetSizeMbText(total);
    const std::string summary = "\"" + fields.StaticText9.caption + "\" dividido en " + IntToStr(count) + " partes";
    fields.StaticText10.caption = VerdictSummaryText(verdict, summary);
    fields.StaticText10.hint = VerdictSummaryHint(verdict);
    if (!fields.StaticText6.caption.empty())
        fields.SpeedButton8Enabled = true;
}
