// The cut: one source file into 2 to 9 own pieces, block by block.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "operations/limits.h"
#include "operations/monitor.h"
#include "operations/outcome.h"
#include "hashing/pass_hashing.h"

struct CutRequest {
    CutRequest() = default;
    CutRequest(std::string source, std::string output, std::int64_t block, std::int32_t pieces)
        : sourcePath(std::move(source)), outputDirectory(std::move(output)), blockSize(block), pieceCount(pieces)
    {
    }

    std::string sourcePath;
    std::string outputDirectory;
    // The block asked for, 1 to kLargestBlockSize bytes; the cut may use a
    // smaller one (PlanCut).
    std::int64_t blockSize = kDefaultBlockSize;
    // kFewestPieces to kMostPieces.
    std::int32_t pieceCount = kDefaultPieces;
    // A cut by size when above 0: every piece but the last of this many
    // bytes, the last the rest, as many as that takes (up to
    // kMostSizedPieces; pieceCount is not read), written as a numbered set
    // "name.001", "name.002", ... whose list is "name.sha256" beside a .crc
    // file "name.crc" (NumberedListName, CrcFileName).
    std::int64_t pieceSize = 0;
    // With a cut by size, also the join scripts "name.bat" and "name.sh"
    // (JoinScriptName) beside the pieces.
    bool writeJoinScripts = false;
    // Also write the checksum list "name.cut.sha256" beside the pieces
    // (ChecksumListName): the SHA-256 of each piece and of the source, as
    // the cut reads them. A cut by size writes its list and its .crc file
    // (the source's size, CRC-32 and last write time) under this flag.
    bool writeChecksumList = false;
    // Also write recovery data in PAR 2.0 form over the pieces, that many
    // recovery slices (0 to the pieces' count): "name.cut.par2" and
    // "name.cut.vol0+1.par2", ... (RecoveryFileNames), each slice a
    // piece, so that any that many pieces lost are rebuilt.
    std::int32_t recoverySlices = 0;
    // Where the list's digests (and the recovery data) are computed: on the calling thread, block
    // after block (the window), or on threads beside the copy (the console).
    Hashing hashing = Hashing::OnCallingThread;
};

// Cuts the source into pieces 1name.cut, 2name.cut, ... in the output
// directory, and the checksum list when asked. Every piece but the last holds k whole blocks of B bytes (B the
// requested size when it is below S div Q, else S div (Q + 1); k = (S div Q)
// div B); the last piece holds the rest. A cut by size writes the numbered
// set instead (PlanCutBySize), and replaces the source's earlier set of
// either kind (SetFolder::OwnSetFiles) as a whole, as a cut by count does. Sources of any size: the arithmetic
// is 64-bit. Reports each block through the monitor (the progress counts
// blocks) and tests StopRequested after writing it.
//
// The pieces and the list are written under temporary names in the output
// directory and take their names only when every one is written and closed,
// replacing the earlier set of the source's name (its pieces 1 to 9 and its
// list, matched as the file system matches names) as a whole; a link under
// such a name is replaced as a name, never written through. A stop or a
// failure before that removes the temporary files and leaves the folder as
// it was. A name of the set that is the source itself (a hard or symbolic
// link), or a folder, FIFO or device under a name the cut writes, is refused
// before anything is written. Cuts name their sets one at a time in a
// folder: another's naming is waited for, pumping, and a stop ends the wait.
//
// Done when every piece was written. Stopped after a stop request
// ("Proceso cancelado por el usuario"). Failed, with "Execution error" in
// the step panel, when a file operation fails after the source was opened
// or the request is out of range; SourceUnreadable when the source cannot be
// opened or measured, before any piece exists and with only the step panel
// cleared.
Outcome Cut(const CutRequest& request, ProgressMonitor& monitor);
