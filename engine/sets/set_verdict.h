// The one judgement of a set: what can be proven about the file its pieces
// restore. The restore page's survey, the restore (before its data is read
// and after) and the examination all ask it, so that they answer alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "operations/outcome.h"
#include "sets/piece_set_scan.h"
#include "sets/set_checks.h"

// The answers. A case added later (a set that recovery data can mend) goes
// here, and every front end's switch over it then has to say it.
enum class VerdictAnswer {
    // Something the set carries checks it: a checksum list or .crc file
    // every byte, or the size a first piece's header states the whole. Before
    // the data is read this is what will prove it; after, that it did.
    Proven,
    // Nothing the set carries could show that its last piece is lost: no
    // checksum list, no .crc file, no size stated in a header. The restore
    // joins it, but cannot say that the file is the original.
    Unproven,
    // The set cannot restore its file: `refusal` says why.
    Refused,
};

// What proves a set, or, for an unproven one, what would have.
enum class Proof {
    ChecksumList,  // an own set's "<name>.cut.sha256"
    CrcFile,       // a numbered set's "<name>.crc"
    StatedSize,    // the size of the file, in the header of a foreign set's first piece (as hoz writes it)
    RecoveryData,  // each piece's MD5 in the PAR 2.0 recovery data beside an own or numbered set
};

// Why the name a .crc file gives the restored file was not taken, beyond the
// scan's own reasons (PieceSetScan::crcNameRefusal): in the output folder
// it names a file of the set itself, which the restore would replace.
struct SetFileName {
    std::string givenName;  // the name the .crc file gives
    std::string setFile;    // the file of the set it leads to, a full path
};

struct SetVerdict {
    VerdictAnswer answer = VerdictAnswer::Unproven;
    // Proven: what proves it. Unproven: what would have (the first piece
    // for a foreign set, whose header states no size).
    Proof proof = Proof::ChecksumList;
    // The file that carries the proof, or, unproven, that would have: the
    // list's or .crc file's path (one absent has its path all the same),
    // or the first piece.
    std::string proofFile;
    // Refused: the kind, the sentence naming the file, and the file.
    std::optional<SetRefusal> refusal;

    // The file the set restores, a plain name (a .crc file's name, or the
    // pieces'), and, when a name a .crc file gives was not taken because it
    // leads to a file of the set, that name and file.
    std::string restoredName;
    std::optional<SetFileName> nameOfSetFile;

    // What the set carries to check it, as the reading uses it.
    SetChecksums checks;
    // The size the first piece's header states, and whether the later
    // pieces are then read raw (they make that size whole, so a slice whose
    // data begins with "?????" is data, not a header).
    std::optional<std::int64_t> statedSize;
    bool laterPiecesRaw = false;

    // Recovery data beside the set that covers its lost or damaged pieces:
    // before the reading, the pieces the restore will rebuild from it
    // (the set is then not refused but proven, by what will prove the
    // rebuilt file); after a restore, the pieces it rebuilt. Full paths.
    std::vector<std::string> rebuilt;
    // With pieces to rebuild: the set's count of pieces, as the recovery
    // data names them (the scan ends at the first one missing).
    std::int64_t setPieces = 0;
    // Refused for more losses than the recovery data covers: every piece
    // lost or damaged, and the recovery slices there are to rebuild them.
    std::vector<std::string> lostPieces;
    std::int64_t recoverySlices = 0;

    bool IsProven() const { return answer == VerdictAnswer::Proven; }
    bool IsUnproven() const { return answer == VerdictAnswer::Unproven; }
    bool IsRefused() const { return answer == VerdictAnswer::Refused; }
};

// The verdict before the data is read, in this order: the refusals of
// ReviewSet (a chosen file that is no piece of any family, an undecided
// ".000", a gap, a missing first piece, a name of the set that holds no
// file, a list or .crc file that cannot be read, a piece the list names
// missing or one it does not name, a shape no writer gives a set); then,
// for a foreign set whose first piece's header states the file's size, the
// pieces' data not making that size (their headers read, nothing more);
// then, when `outputDirectory` is given, a restored name that leads there
// (by file identity) to a file of the set: a .crc file's name is then not
// taken (nameOfSetFile), and the pieces' own name refuses the set. What is
// left is proven (to be proven by the reading) or unproven.
//
// A piece that cannot be opened or read for its header raises FileError.
SetVerdict JudgeSet(const PieceSetScan& scan, const std::optional<std::string>& outputDirectory);

// After every piece has been read (`result`) and `dataBytes` of data
// joined: the verdict refused when a piece or the whole does not match the
// list, the data is not the size the header states, or the whole not the
// .crc file's size and CRC-32; unchanged otherwise.
void JudgeReading(SetVerdict& verdict, const PieceSetScan& scan, const ReadingMatches& result, std::int64_t dataBytes);

// The recovery data beside an own or numbered set (PAR 2.0 files naming its
// pieces), when there is any and the set is refused for a piece missing,
// shorter, longer or unlike its digest, or carries no list or .crc file:
// - every piece whole: unchanged, except that a set without a list or
//   .crc file is proven by the recovery data (Proof::RecoveryData);
// - the losses covered: proven (by its list, its .crc file or the recovery
//   data, as the rebuilt file will be), the pieces to rebuild in `rebuilt`;
// - more lost than covered: refused (Failure::Damaged) naming every lost
//   piece and how many recovery slices there are (`lostPieces`,
//   `recoverySlices`).
// With `readPieces`, each piece is read for its MD5 (as the restore and
// examinar find damage); without, only the pieces missing or of another
// length than the recovery data states count as lost, and the recovery
// slices are taken as their headers state them, their data not read (the
// survey, before a byte of data is read: the restore proves what it
// rebuilds). Damaged or unreadable recovery files are passed over.
void JudgeRecovery(SetVerdict& verdict, const PieceSetScan& scan, bool readPieces);
