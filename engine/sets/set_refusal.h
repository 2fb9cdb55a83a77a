// Why a set cannot restore its file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "operations/outcome.h"
#include "sets/check_file_fault.h"

// What exactly refuses a set: each cause is one sentence of the front ends
// (RefusalText), made of the refusal's files and numbers.
enum class Refusal {
    // `message` is the text of what was raised (a file error with the
    // system's words), shown as it is.
    None,
    // The chosen `file` is no piece of any family.
    NotAPiece,
    // The piece `file` (a .0) may be the set's first piece or a file of
    // another kind: neither the sizes nor a .crc file decide.
    ZeroUndecided,
    // The piece `file` is missing, and the later piece `other` exists.
    GapBeforeLater,
    // The first piece `file` is missing.
    FirstMissing,
    // The piece `file` is a directory or a broken link.
    PieceNotAFile,
    // The piece `file` changed while it was read.
    PieceChanged,
    // The piece `file` was gone when the restore came to read it.
    PieceVanished,
    // The piece `file` held `stated` bytes when the restore began and
    // yielded `size` when it was read.
    PieceResized,
    // The piece `file` is missing, and the list `other` names it.
    ListedPieceMissing,
    // The piece `file` is not in the list `other`.
    PieceUnlisted,
    // The check file `file` (a .crc file when `crcFile`) is a directory, a
    // link to nothing, a pipe or a device.
    CheckFileIsDirectory,
    CheckFileBrokenLink,
    CheckFileIsDevice,
    // The check file `file` holds `size` bytes, above `stated`.
    CheckFileTooLarge,
    // The list `file` is no SHA-256 list: its reader's `problem`.
    ListUnreadable,
    // The list `file` gives two digests for the name `other`.
    ListTwoDigests,
    // The list `file` names no piece of the set nor its file.
    ListNamesNothing,
    // The .crc file `file` is no valid one: its reader's `problem`.
    CrcUnreadable,
    // The piece `file` does not match its digest in the list `other`.
    PieceDamaged,
    // The restored file does not match the digest of `other` (its name) in
    // the list `file`.
    FileDamaged,
    // The restored file holds `size` bytes, the .crc file `file` states
    // `stated`.
    CrcSizeMismatch,
    // The restored file's CRC-32 is `size`, the .crc file `file` states
    // `stated`.
    CrcMismatch,
    // The header of the first piece `file` states a file of `stated` bytes,
    // the pieces hold `size`.
    StatedSize,
    // The header of the first piece `file` states pieces of `stated` bytes
    // of data, the piece holds `size`.
    StatedPieceSize,
    // The output `other` is the set's own file `file`.
    OutputIsInput,
    // The piece `file` breaks the set's shape: it is its only piece, it is
    // empty, or shorter or longer than the first piece `other`.
    OnlyPiece,
    EmptyPiece,
    ShorterPiece,
    LongerPiece,
    // The `pieces` lost or damaged need more blocks, `stated`, than the
    // recovery data rebuilds, `size`; `file` is the first of them.
    NotCovered,
    // The file rebuilt with the recovery data, `file`, does not match the
    // digest of the list or .crc file `other`.
    RebuiltUnlike,
    // The recovery data cannot rebuild the lost pieces; `file`, when there
    // is one, is the recovery file that shows it.
    RebuildFailed,
};

// The kind of failure, the file (a full path) and what the front ends word
// it from: a set that its checks or its shape refuse before its data is
// read, or that its data refuses once read.
struct SetRefusal {
    Failure kind;
    // With no cause, the sentence to show, naming the file.
    std::string message;
    std::string file;
    Refusal cause = Refusal::None;
    std::string other = std::string();
    CheckFileProblem problem = CheckFileProblem();
    std::int64_t size = 0;
    std::int64_t stated = 0;
    bool crcFile = false;
    std::vector<std::string> pieces = std::vector<std::string>();
};

// A refusal that its front ends word from `cause`.
SetRefusal RefusalOf(Failure kind, Refusal cause, const std::string& file, const std::string& other = "");
