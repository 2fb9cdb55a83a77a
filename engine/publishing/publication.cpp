// New files given their names in a folder, the files they replace moved
// aside until then.
#include "publishing/publication.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <unordered_set>

#include "naming/naming.h"

namespace {

// How long one wait for another program's naming in the folder lasts
// between two pumps, in milliseconds.
constexpr int kLockWait = 100;

// A file that another program holds for a moment (Windows: a sharing or lock
// violation) is tried again every kRetryPause milliseconds for kPatience
// milliseconds: a virus scanner or the indexer lets a file it opened as it
// was closed go in a few hundred.
constexpr int kRetryPause = 50;
constexpr int kPatience = 1000;

// Runs `step`, and again while it fails on a hold that passes, pumping
// between the tries; raises its last FileError.
template <class Step>
void Patiently(Step step, ProgressMonitor& monitor)
{
    // With a pause of 50 and a patience of 1000, a hold that never passes gets 21 tries, at 0, 50
    // and so on up to 1000, with 20 pauses between them. The time that the tries themselves take
    // is not counted.
    for (int waited = 0;; waited += kRetryPause) {
        try {
            step();
            return;
        } catch (const FileError& error) {
            if (!platform::IsPassingHold(error.Code()) || waited >= kPatience)
                throw;
        }
        monitor.PumpEvents();
        platform::Pause(kRetryPause);
    }
}

// A name of the program's scheme for a file moved aside: ".old", never one
// that the removal of stale temporary files takes.
std::string AsidePath(const std::string& directory)
{
    // Shared by every publication of the process, so two of them working in one folder don't draw
    // the same number.
    static std::uint64_t serial = 0;
    for (;;) {
        const std::string path =
            JoinPath(directory, platform::TemporaryName(platform::CurrentProcessId(), ++serial, "old"));
        // MoveReplacing would overwrite whatever bears this name, so only one known to be missing
        // will do. An entry whose state can't be read counts as Other, and the next number is
        // tried.
        if (platform::EntryKindOf(path) == platform::EntryKind::Missing)
            return path;
    }
}

}  // namespace

std::function<void(Publication::Step, const std::string&)> Publication::stepWatch;

void Publication::Watch(Step step, const std::string& file)
{
    if (stepWatch)
        stepWatch(step, file);
}

Publication::~Publication()
{
    // Published files have left files_ by now, so this reaches those never named and those that a
    // failed Publish moved back to their temporary names.
    for (const NewFile& file : files_) {
        try {
            if (platform::EntryKindOf(file.temporary) != platform::EntryKind::Missing)
                platform::DeleteFileAt(file.temporary);
        } catch (const FileError&) {
            // A way out that is already failing: Discard reports.
        }
    }
}

platform::ByteFile Publication::Create(const std::string& path)
{
    // Set before the sweep, so that a publication sweeps the folder once at most, however many
    // files it makes.
    if (!staleRemoved_) {
        staleRemoved_ = true;
        RemoveStaleTemporaries();
    }
    platform::ByteFile file = platform::ByteFile::CreateTemporaryIn(directory_);
    file.ShowAs(path);
    // The size before the push is the position that the new entry is about to take; the two lines
    // must keep this order.
    Index(files_.size(), {path, file.Path()});
    files_.push_back({path, file.Path()});
    return file;
}

void Publication::Seal(platform::ByteFile& file)
{
    const auto made = byTemporary_.find(file.Path());
    if (made == byTemporary_.end())
        throw std::logic_error("Publication::Seal: a file that it did not make");
    // Marked as sealed only once this returns: a file whose flush or close throws stays unsealed,
    // and Publish refuses it.
    file.FlushAndClose();
    files_[made->second].sealed = true;
}

std::string Publication::TemporaryOf(const std::string& path) const
{
    const auto made =
        std::find_if(files_.begin(), files_.end(), [&](const NewFile& candidate) { return candidate.path == path; });
    if (made == files_.end())
        throw std::logic_error("Publication::TemporaryOf: \"" + path + "\" was not made");
    return made->temporary;
}

Outcome Publication::LeftBehindOutcome(const Left& left, Cause cause)
{
    Outcome outcome = FailedOutcome(Failure::FileLeftBehind, left.error);
    outcome.cause = cause;
    outcome.message.clear();
    outcome.temporary = left.temporary;
    return outcome;
}

bool Publication::PublishReplacing(std::optional<platform::ByteFile>& file, const std::string& path,
                                   const std::optional<std::int64_t>& lastWriteTime, ProgressMonitor& monitor)
{
    // Copied now, because the reset below destroys the object that holds the name.
    const std::string temporaryPath = file->Path();
    Seal(*file);
    file.reset();
    // Set after the handle is closed and before the file gets its name, so it doesn't appear under
    // `path` with another time.
    if (lastWriteTime)
        platform::SetLastWriteTime(temporaryPath, *lastWriteTime);
    return NameReplacing(path, monitor);
}

bool Publication::NameReplacing(const std::string& path, ProgressMonitor& monitor)
{
    // Held until the function returns, so the look at what `path` holds and the moves that follow
    // from it happen under one lock. On false nothing was renamed, and the sealed file still waits
    // under its temporary name.
    const std::optional<platform::FolderLock> lock = LockFolder(monitor);
    if (!lock)
        return false;
    const platform::EntryKind earlier = platform::EntryKindOf(path);
    std::vector<std::string> replaced;
    // A directory is not moved aside: it keeps the name, and the move onto it in Publish fails.
    if (earlier == platform::EntryKind::Regular || earlier == platform::EntryKind::Link)
        replaced.push_back(path);
    Publish({path}, replaced, monitor);
    return true;
}

std::optional<platform::FolderLock> Publication::LockFolder(ProgressMonitor& monitor) const
{
    std::optional<platform::FolderLock> lock;
    bool waited = false;
    // Each try waits up to kLockWait, so events are pumped about ten times a second. The wait is
    // shown only after a first try has failed, and is taken back on both ways out of the loop.
    while (!(lock = platform::FolderLock::Take(directory_, kLockWait))) {
        if (!waited)
            monitor.ShowFolderWait(directory_, true);
        waited = true;
        monitor.PumpEvents();
        if (StopRequested) {
            monitor.ShowFolderWait(directory_, false);
            return std::nullopt;
        }
    }
    if (waited)
        monitor.ShowFolderWait(directory_, false);
    return lock;
}

void Publication::Index(std::size_t at, const NewFile& file)
{
    byPath_[file.path] = at;
    byTemporary_[file.temporary] = at;
}

Publication::NewFile& Publication::Made(const std::string& path)
{
    const auto made = byPath_.find(path);
    if (made == byPath_.end() || !files_[made->second].sealed)
        throw std::logic_error("Publication::Publish: \"" + path + "\" was not made and sealed");
    return files_[made->second];
}

void Publication::Publish(const std::vector<std::string>& named, const std::vector<std::string>& replaced,
                          ProgressMonitor& monitor)
{
    // Checked for the whole list before anything moves: the handler below undoes the moves for a
    // FileError only, and Made throws a logic_error.
    for (const std::string& path : named)
        Made(path);
    struct Aside {
        std::string aside;
        std::string earlier;
    };
    std::vector<Aside> aside;
    // These point into files_, which must not grow or shrink until the moves are finished or
    // undone.
    std::vector<NewFile*> renamed;
    bool movingAside = false;
    try {
        // The data is on the disk (Seal), and the temporary names with it,
        // before any name is given.
        platform::FlushDirectory(directory_);
        for (const std::string& earlier : replaced) {
            const std::string to = AsidePath(directory_);
            try {
                Patiently([&] { platform::MoveReplacing(earlier, to); }, monitor);
            } catch (const FileError& error) {
                movingAside = true;
                // MoveReplacing names its target in the error, here the ".old" name; the rebuilt
                // error carries the path that the caller knows.
                throw FileError(error.what(), earlier, error.Code(), error.SystemText());
            }
            // Noted only after the move succeeded, so the undoing touches nothing that didn't
            // happen.
            aside.push_back({to, earlier});
            Watch(Step::MovedAside, earlier);
        }
        for (const std::string& path : named) {
            NewFile& file = Made(path);
            Patiently([&] { platform::MoveReplacing(file.temporary, file.path); }, monitor);
            renamed.push_back(&file);
            Watch(Step::TookItsName, file.path);
        }
        // Still inside the try: if the folder can't be flushed, the names already given are taken
        // back too.
        platform::FlushDirectory(directory_);
    } catch (const FileError& error) {
        // Everything back, the last step first.
        std::vector<NotUndone> notUndone;
        // New files give up their names before the old ones return. If "a" was replaced and naming
        // "b" fails, the new "a" goes back to its temporary name first, and then the ".old" file
        // becomes "a" again; the other way round, the old file would overwrite the new one. A step
        // that can't be undone is noted and the rest go on.
        for (auto file = renamed.rbegin(); file != renamed.rend(); ++file) {
            try {
                Patiently([&] { platform::MoveReplacing((*file)->path, (*file)->temporary); }, monitor);
            } catch (const FileError& left) {
                notUndone.push_back({left.what(), std::string()});
            }
        }
        for (auto file = aside.rbegin(); file != aside.rend(); ++file) {
            try {
                Patiently([&] { platform::MoveReplacing(file->aside, file->earlier); }, monitor);
            } catch (const FileError& left) {
                notUndone.push_back({left.what(), file->aside});
            }
        }
        throw Undone(error, movingAside, std::move(notUndone));
    }
    // The new names stand: what they replaced can go.
    const std::unordered_set<std::string> published(named.begin(), named.end());
    // Erasing shifts the later entries, so both indexes are built again: with three files and the
    // second one published, the third moves from position 2 to 1.
    files_.erase(std::remove_if(files_.begin(), files_.end(),
                                [&](const NewFile& file) { return published.count(file.path) > 0; }),
                 files_.end());
    byPath_.clear();
    byTemporary_.clear();
    for (std::size_t i = 0; i < files_.size(); ++i)
        Index(i, files_[i]);
    std::optional<LeftAside> left;
    for (const Aside& file : aside) {
        try {
            Patiently([&] { platform::DeleteFileAt(file.aside); }, monitor);
        } catch (const FileError& error) {
            // Only the first failure is kept, and the other files are still deleted. LeftAside
            // thus reaches the caller with the new files already in place.
            if (!left)
                left.emplace(FileError(error.what(), file.aside, error.Code(), error.SystemText()), file.aside,
                             file.earlier);
        }
        Watch(Step::DeletedAside, file.earlier);
    }
    if (left)
        throw *left;
}

std::optional<Publication::Left> Publication::Discard()
{
    std::optional<Left> left;
    for (const NewFile& file : files_) {
        try {
            if (platform::EntryKindOf(file.temporary) != platform::EntryKind::Missing)
                platform::DeleteFileAt(file.temporary);
        } catch (const FileError& error) {
            if (!left)
                left = Left{file.temporary, file.path, error};
        }
    }
    // Cleared even when a deletion failed, so the destructor doesn't try again; the caller learns
    // of the first such file from the result.
    files_.clear();
    byPath_.clear();
    byTemporary_.clear();
    return left;
}

void Publication::RemoveStaleTemporaries() const
{
    std::vector<std::string> names;
    try {
        names = platform::DirectoryEntryNames(directory_);
    } catch (const FileError&) {
        return;  // creating the file in it will say why
    }
    const std::uint32_t self = platform::CurrentProcessId();
    for (const std::string& name : names) {
        const std::optional<std::uint32_t> process = platform::TemporaryNameProcess(name);
        // Files of this process may belong to another publication still at work, and those of a
        // living process to its own. A process number used again by the system merely keeps a
        // stale file longer.
        if (!process || *process == self || platform::ProcessIsAlive(*process))
            continue;
        const std::string path = JoinPath(directory_, name);
        try {
            // EntryKindOf doesn't follow links, so a link that bears such a name is left alone.
            if (platform::EntryKindOf(path) != platform::EntryKind::Regular)
                continue;
            const std::optional<platform::FileIdentity> identity = platform::IdentityOf(path);
            // Compared by identity and not by name, so a file to be kept is recognised however its
            // path was spelled. One whose identity can't be read is left too.
            if (!identity || std::find(kept_.begin(), kept_.end(), *identity) != kept_.end())
                continue;
            platform::DeleteFileAt(path);
        } catch (const FileError&) {
            // Another program's to remove, or a later run's.
        }
    }
}
