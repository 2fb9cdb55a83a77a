// The restore of a set that its pieces alone cannot make (a piece missing,
// shorter, longer or unlike its digest), made again from the recovery data
// beside it: the lost pieces rebuilt into temporary files beside the
// output, never in the pieces' folder, and the file joined from the pieces
// whole and those rebuilt.
#pragma once

#include <functional>

#include "operations/monitor.h"
#include "operations/outcome.h"
#include "operations/restore.h"
#include "sets/set_verdict.h"

// The restore of the chosen piece's set, with the recovery data beside it
// when there is any that protects the set's pieces (own sets and numbered
// sets of plain slices; recovery files that are damaged or unreadable are
// passed over):
// - a set that carries no list or .crc file is checked against the data
//   and joined by it, its lost pieces rebuilt;
// - a set with a list whose losses the folder shows before a byte is read
//   (a piece missing, or of another length than the data states), covered
//   by the data, is joined in one pass: each lost piece rebuilt stripe by
//   stripe as the join reaches it, from the other pieces and the recovery
//   slices at the same place, on threads, nothing written but the output;
//   the list's SHA-256 of each piece and of the whole prove it, so the
//   data's MD5s are not computed. A piece present found unlike its digest
//   there (damaged too) leaves nothing written and the set to the next way;
// - otherwise `fromPieces` restores it as it is, and when that refuses it
//   for a piece missing, shorter, longer or unlike its digest, the data
//   checks every piece by its MD5s and rebuilds what is lost, naming every
//   piece lost when it cannot.
// Done, with the pieces rebuilt in `rebuiltPieces`, when every loss is
// covered and the joined file is proven: by the list's SHA-256 when the set
// has one, otherwise each piece by its MD5 in the recovery data (and the
// file by the .crc file's CRC-32 too where there is one). Failed (Failure::Damaged) when more is lost than
// the data covers, naming every piece lost in `lostPieces` with the
// recovery slices there were in `recoverySlices`.
// `verdict` is the restore's when the recovery data restores the set (proven,
// the pieces it rebuilt in `rebuilt`) or refuses it (more lost than covered);
// `fromPieces` sets it otherwise.
Outcome RestoreWithRecovery(const RestoreRequest& request, ProgressMonitor& monitor, SetVerdict& verdict,
                            const std::function<Outcome()>& fromPieces);
