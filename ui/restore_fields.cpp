// The piece-set survey as the restore page shows it.
#include "restore_fields.h"

#include <cstdint>
#include <optional>

#include "platform/conversions.h"
#include "naming/naming.h"
#include "sets/piece_set_scan.h"
#include "sets/set_verdict.h"
#include "operations/size_texts.h"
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
    SetVerdict verdict = JudgeSet(scan, directory.empty() ? std::nullopt : std::optional<std::string>(directory));
    // What recovery data beside the set will rebuild, known by the pieces'
    // presence and lengths before a byte of their data is read.
    JudgeRecovery(verdict, scan, false);
    const std::int64_t total = TotalBytes(scan.pieces);
    // A set with pieces to rebuild counts them too.
    const std::int64_t count =
        verdict.rebuilt.empty() ? static_cast<std::int64_t>(scan.pieces.size()) : verdict.setPieces;

    fields.StaticText9.caption = verdict.restoredName;
    fields.StaticText8.caption = SetSizeKbText(total);
    fields.StaticText8.hint = SetSizeMbText(total);
    const std::string summary = "\"" + fields.StaticText9.caption + "\" dividido en " + IntToStr(count) + " partes";
    fields.StaticText10.caption = VerdictSummaryText(verdict, summary);
    fields.StaticText10.hint = VerdictSummaryHint(verdict);
    if (!fields.StaticText6.caption.empty())
        fields.SpeedButton8Enabled = true;
}
