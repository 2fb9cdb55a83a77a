// How the engine puts new files in a folder: every file it writes there (a
// cut's pieces and list, a restore's file) is written under a temporary
// name, stored on the disk, and given its name only then, in one step that
// replaces the files it takes the place of as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "operations/monitor.h"
#include "operations/outcome.h"
#include "platform/platform.h"

// The new files of one folder, from their temporary names to their own.
//
// Create makes each under a temporary name of the program's scheme
// (platform::TemporaryName); Seal stores its data on the disk and closes it.
// Publish then stores the folder's names, moves aside (renames, never
// deletes) the earlier files it replaces, gives every new file its name,
// stores the folder's names again, and only then deletes what it moved
// aside. A step that fails before the last of the new names stands moves
// everything back: the folder holds the earlier files whole or the new ones
// whole, never neither. A file that the system holds for a moment (a virus
// scanner, Windows' indexer) is waited for about a second.
//
// The first file a Publication makes in its folder removes the program's own
// temporary files there whose process is no longer running (what a program
// killed or a power loss left behind); files it moved aside are never
// removed by guess.
class Publication {
public:
    explicit Publication(std::string directory) : directory_(std::move(directory)) {}
    Publication(const Publication&) = delete;
    Publication& operator=(const Publication&) = delete;
    // Quietly deletes the temporary files not yet published (Discard says
    // what could not be deleted).
    ~Publication();

    const std::string& Directory() const { return directory_; }

    // A file that is never removed as a stale temporary file, whatever its
    // name in the folder (a cut's source).
    void Keep(const platform::FileIdentity& file) { kept_.push_back(file); }

    // A new file for `path`, a name in the folder: an empty file under a
    // temporary name, whose errors name `path`. Raises FileError.
    platform::ByteFile Create(const std::string& path);
    // Stores the file's data on the disk (fsync, FlushFileBuffers) and
    // closes it; it must be one that Create made. Raises FileError.
    void Seal(platform::ByteFile& file);
    // The temporary name that the file Create made for `path` is written
    // under until Publish (to read it back, as the cut's recovery data reads
    // its pieces). Raises std::logic_error for a file it did not make.
    std::string TemporaryOf(const std::string& path) const;

    // The folder's lock of its names, taken for one naming at a time (a cut
    // or restore of another program waits here, pumping); nothing when a
    // stop was requested while it waited. Raises FileError.
    std::optional<platform::FolderLock> LockFolder(ProgressMonitor& monitor) const;

    // Gives every new file (each sealed) its name, in the order given, and
    // takes the place of `replaced`, files of the folder moved aside in the
    // order given, all of them before the first new name: so the first of
    // `replaced` is the first to go and the last of `named` the last name
    // given, and whatever ends the step (a failure, the program killed, the
    // power gone), no mix of the two is left under the names that the last
    // one completes. A failure before
    // the last name stands moves every file back and raises the FileError
    // of the step, with what could not be moved back said after it; a
    // failure to delete what was moved aside raises a FileError of its own
    // (LeftAside) while the new files stand.
    void Publish(const std::vector<std::string>& named, const std::vector<std::string>& replaced,
                 ProgressMonitor& monitor);

    // Publishes one restored file: seals `file` (a new file of this
    // publication), gives it `lastWriteTime` where there is one, and under
    // the folder's lock gives it the name `path`, taking the place of an
    // earlier file or link of that name. False when a stop was requested
    // while it waited for the lock. Raises as Seal and Publish do.
    bool PublishReplacing(std::optional<platform::ByteFile>& file, const std::string& path,
                          const std::optional<std::int64_t>& lastWriteTime, ProgressMonitor& monitor);
    // The naming step of PublishReplacing alone, for a new file sealed
    // already.
    bool NameReplacing(const std::string& path, ProgressMonitor& monitor);

    // A step of a failed Publish that could not be undone: its error's
    // text and, for an earlier file moved aside, the name it stays under.
    using NotUndone = StepNotUndone;
    // A Publish that failed and was undone as far as it could be: the step's
    // file, code and system text; the step's own error text, or nothing when
    // the step was moving the earlier file Path() aside; then the steps that
    // could not be undone.
    struct Undone : FileError {
        Undone(const FileError& step, bool movingAside, std::vector<NotUndone> left)
            : FileError("publication failed and was undone", step.Path(), step.Code(), step.SystemText()),
              stepText(movingAside ? std::string() : step.what()), movedAside(movingAside), notUndone(std::move(left))
        {
        }
        std::string stepText;
        bool movedAside;
        std::vector<NotUndone> notUndone;
    };

    // An earlier file that the new ones replaced and that could not be
    // deleted: it stays under its name aside. Path() is the name aside.
    struct LeftAside : FileError {
        LeftAside(const FileError& error, std::string asideName, std::string earlierName)
            : FileError("an earlier file moved aside could not be deleted", error.Path(), error.Code(),
                        error.SystemText()),
              aside(std::move(asideName)), earlier(std::move(earlierName))
        {
        }
        std::string aside;    // the name it is left under
        std::string earlier;  // its name before
    };

    // A temporary file that Discard could not delete, with its reason.
    struct Left {
        std::string temporary;
        std::string path;  // the name it was written for
        FileError error;
    };
    // After a stop or a failure: deletes the temporary files not published
    // and returns the first that could not be deleted, or nothing.
    std::optional<Left> Discard();
    // The outcome of a temporary file that Discard left behind: the
    // FileLeftBehind failure, worded by `cause` with the temporary name.
    static Outcome LeftBehindOutcome(const Left& left, Cause cause);

    // The steps of Publish, each named by the file it concerns (its name
    // before it was moved aside, or the name it took).
    enum class Step { MovedAside, TookItsName, DeletedAside };
    // For the fault tests: called after each step of every Publish, so that
    // a test can put a real fault in the way of the next one (a file held,
    // a name taken). Empty in the program.
    static std::function<void(Step, const std::string& file)> stepWatch;

private:
    static void Watch(Step step, const std::string& file);
    struct NewFile {
        std::string path;       // its own name
        std::string temporary;  // the name it is written under
        bool sealed = false;
    };
    NewFile& Made(const std::string& path);
    void Index(std::size_t at, const NewFile& file);
    void RemoveStaleTemporaries() const;

    const std::string directory_;
    std::vector<NewFile> files_;
    // Where each of files_ is, by its name and by its temporary name: a set
    // of many thousand files is sealed and named in one pass.
    std::unordered_map<std::string, std::size_t> byPath_;
    std::unordered_map<std::string, std::size_t> byTemporary_;
    bool staleRemoved_ = false;
    std::vector<platform::FileIdentity> kept_;
};
