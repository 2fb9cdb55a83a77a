// How a cut or a restore ended: done, stopped, or failed with the kind of
// failure, the file concerned and the system's text. The front ends choose
// their words from it; none reads an outcome back out of a text.
#pragma once

#include <exception>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SetRefusal;

enum class Ending { Done, Stopped, Failed };

enum class Failure {
    None,
    // The request is outside what the operation takes (a block size or a
    // piece count out of range).
    Request,
    // The cut's source cannot be opened or measured: nothing was made.
    SourceUnreadable,
    // The cut's source changed size while it was cut.
    SourceChanged,
    // A name that the cut would replace or delete is its source under
    // another name (a hard link, a link to it): refused before anything was
    // written.
    SourceUnderOutputName,
    // The system refused a file operation.
    FileOperation,
    // The file chosen to restore from is no piece of any family.
    NotAPiece,
    // The pieces on disk cannot make the whole file: a gap, a set of a shape
    // no cut writes, a size a header states and the pieces do not hold, a
    // piece that changed while it was read.
    IncompleteSet,
    // A piece or the restored file does not match what the set's checksum
    // list or .crc file states.
    Damaged,
    // The set's checksum list or .crc file cannot be read, or is no such file.
    ChecksumFile,
    // The restored file's name leads, in the output folder, to a file of the
    // set itself (a piece, its list, its .crc file): the restore would
    // replace its own input.
    OutputIsInput,
    // A file that a stop or a failure should have removed (a restore's
    // temporary output, a cut's piece) could not be deleted.
    FileLeftBehind,
};

// What exactly went wrong, when the engine itself found it: each cause is one
// sentence of the front ends, made of the outcome's files and numbers. None
// when the outcome's message is the text of what the engine raised (a file
// error with the system's words, a set's refusal), shown as it is.
enum class Cause {
    None,
    // The cut's block size is out of range: `asked`, from 1 to `most`.
    BlockSizeOutOfRange,
    // The cut's piece size is below 0: `asked`.
    PieceSizeOutOfRange,
    // The cut's piece count is out of range: `asked`, from `least` to `most`.
    PieceCountOutOfRange,
    // The cut's recovery slices are out of range: `asked`, from 0 to `most`
    // (the piece count asked for).
    RecoverySlicesOutOfRange,
    // A cut by size of `file`, of `fileSize` bytes, into pieces of `asked`
    // bytes would make `reached` pieces, above `most`.
    TooManySizedPieces,
    // A cut by size of `file`, of `fileSize` bytes: nothing to cut.
    NothingToCut,
    // A cut of `file`, of `fileSize` bytes, into `asked` pieces: fewer
    // bytes than pieces.
    TooFewBytesForPieces,
    // The cut's recovery slices, `asked`, are more than the plan's `most`
    // pieces, or the pieces are too many for recovery data.
    RecoverySlicesOverPieces,
    // The cut's source `file` measured `fileSize` bytes and then held
    // `reached` (more, when `reached` is above `fileSize`).
    SourceSizeChanged,
    // A name of the new set, `file`, is the cut's source under another name.
    SourceUnderOutputName,
    // Hashing `file` for its checksum list failed: the system's SHA-256.
    ListHashFailed,
    // The file `file` changed size while the cut's recovery data was
    // computed from it.
    RecoveryFileResized,
    // The data of `file` changed while the cut's recovery data was computed
    // from it.
    RecoveryFileRewritten,
    // The restore's block size is below 1 byte.
    RestoreBlockSizeOutOfRange,
    // Hashing the pieces of the set `file` was chosen from failed: the
    // system's SHA-256.
    PiecesHashFailed,
    // The system's SHA-256 or MD5 failed where no cause above names the
    // file (a Sha256Error or an Md5Error).
    Sha256Failed,
    Md5Failed,
    // A restore's temporary output, `temporary`, could not be deleted:
    // `systemText`.
    TemporaryLeft,
    // The temporary file `temporary` of the cut, written for `file`, could
    // not be deleted: `systemText`.
    TemporaryLeftFor,
    // The earlier file `file`, that the new files replace, could not be
    // moved aside: `systemText`. Nothing was published.
    AsideRefused,
    // The earlier file `formerName`, replaced and moved aside as `file`,
    // could not be deleted: `systemText`. The new files stand.
    EarlierLeftAside,
};

// A step of a failed publication that could not be undone: its error's text
// and, for an earlier file moved aside, the name it stays under (else empty).
struct StepNotUndone {
    std::string text;
    std::string aside;
};

struct Outcome {
    Ending ending = Ending::Done;
    Failure failure = Failure::None;
    // The file concerned, a full path; empty when there is none.
    std::string file;
    // What went wrong and how the front ends word it (Cause). With no cause,
    // `message` is the sentence to show, naming the files; with one, the
    // text of what was raised that the cause's sentence holds, or empty.
    Cause cause = Cause::None;
    std::string message;
    // The numbers of the cause's sentence; 0 when it has none.
    std::int64_t asked = 0;
    std::int64_t least = 0;
    std::int64_t most = 0;
    std::int64_t fileSize = 0;
    std::int64_t reached = 0;
    // The temporary file of a TemporaryLeft cause; the name before of an
    // EarlierLeftAside one.
    std::string temporary;
    std::string formerName;
    // A publication that failed: the steps that could not be undone, which
    // its sentence tells after its own.
    std::vector<StepNotUndone> notUndone;
    // The failure or stop after which a file was left behind
    // (FileLeftBehind): its sentence comes first. Empty otherwise.
    std::shared_ptr<const Outcome> earlier;
    // The system's error number and its text, which `message` ends with,
    // when the system refused; otherwise 0 and empty.
    unsigned long systemCode = 0;
    std::string systemText;
    // A restore from recovery data: the pieces it rebuilt (done), or those
    // lost or damaged and the recovery slices there were to rebuild them
    // (failed); full paths.
    std::vector<std::string> rebuiltPieces;
    std::vector<std::string> lostPieces;
    std::int64_t recoverySlices = 0;
    // A restore done without rebuilding: the recovery files beside the set
    // that are damaged (DamagedRecoveryFilesBeside), which it did not need;
    // full paths.
    std::vector<std::string> damagedRecoveryFiles;
    // A set refused by its checks, its shape or its data: its sentence is
    // the refusal's (RefusalText), in place of the cause's or the message.
    std::shared_ptr<const SetRefusal> refusal;

    bool Done() const { return ending == Ending::Done; }
    bool Stopped() const { return ending == Ending::Stopped; }
    bool Failed() const { return ending == Ending::Failed; }
};

Outcome DoneOutcome();
Outcome StoppedOutcome();
// A failure of `kind`, from what the engine raised: a FileError's file and
// system text come with it, and a publication's failure its cause and steps.
Outcome FailedOutcome(Failure kind, const std::exception& error);
Outcome FailedOutcome(Failure kind, const std::string& message, const std::string& file = "");
// A failure of `kind` whose sentence the front ends make from `cause`, about
// `file`.
Outcome FailedOutcome(Failure kind, Cause cause, const std::string& file = "");
// The failure of a restore that `refusal` refuses.
Outcome RefusedOutcome(const SetRefusal& refusal);
