// How a cut or a restore ended: done, stopped, or failed with the kind of
// failure, the file concerned and the system's text. The front ends choose
// their words from it; none reads an outcome back out of a text.
#pragma once

#include <exception>
#include <cstdint>
#include <string>
#include <vector>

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

struct Outcome {
    Ending ending = Ending::Done;
    Failure failure = Failure::None;
    // The file concerned, a full path; empty when there is none.
    std::string file;
    // What went wrong, a sentence that names the files; empty unless failed.
    std::string message;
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

    bool Done() const { return ending == Ending::Done; }
    bool Stopped() const { return ending == Ending::Stopped; }
    bool Failed() const { return ending == Ending::Failed; }
};

Outcome DoneOutcome();
Outcome StoppedOutcome();
// A failure of `kind`, from what the engine raised: a FileError's file and
// system text come with it.
Outcome FailedOutcome(Failure kind, const std::exception& error);
Outcome FailedOutcome(Failure kind, const std::string& message, const std::string& file = "");
