// The folder reader.
#include "sets/set_folder.h"

#include <utility>

#include "naming/beside_names.h"
#include "platform/errors.h"
#include "operations/join_scripts.h"
#include "operations/limits.h"
#include "naming/naming.h"
#include "platform/platform.h"
#include "sets/set_checks.h"

// The members are initialized in the order they are declared, so the listing must use directory_,
// not the parameter, which has been moved from by then.
SetFolder::SetFolder(std::string directory)
    : directory_(std::move(directory)), names_(platform::DirectoryEntryNames(directory_)),
      exact_(names_.begin(), names_.end())
{
}

SetFolder::SetFolder(std::string directory, std::vector<std::string> names)
    : directory_(std::move(directory)), names_(std::move(names)), exact_(names_.begin(), names_.end())
{
}

SetFolder SetFolder::ListedOrEmpty(std::string directory)
{
    try {
        // Passes a copy, so that the handler still has the directory's name to move.
        return SetFolder(directory);
    } catch (const FileError&) {
        return SetFolder(std::move(directory), {});
    }
}

std::optional<std::string> SetFolder::FindName(const std::string& name) const
{
    // A hash lookup settles the exact spelling; the walk through all names happens only where case
    // is ignored and that lookup failed.
    if (exact_.count(name) > 0)
        return name;
    if (platform::kNamesIgnoreCase)
        for (const std::string& entry : names_)
            if (platform::NamesMatch(entry, name))
                return entry;
    return std::nullopt;
}

std::optional<std::string> SetFolder::Find(const std::string& name) const
{
    if (const std::optional<std::string> found = FindName(name))
        return JoinPath(directory_, *found);
    return std::nullopt;
}

std::vector<SetFolder::CutSetFile> SetFolder::CutSetFiles(const std::string& sourceName) const
{
    std::vector<CutSetFile> files;
    const auto take = [&](const std::string& name) {
        const std::optional<std::string> path = Find(name);
        if (path)
            files.push_back({name, *path});
        return path.has_value();
    };
    // Every number is tried, so a gap among the own pieces hides none behind it.
    for (std::int32_t n = 1; n <= kMostPieces; ++n)
        take(CutPieceName(sourceName, n));
    take(ChecksumListName(sourceName));
    // Number 0 is asked for apart, since a set that starts at 1 has none and that must not end the
    // run.
    bool numbered = take(NumberedCutPieceName(sourceName, 0));
    // The loop condition itself collects the piece. With ".001", ".002" and ".004" present it
    // takes two and stops at 3, leaving ".004" out.
    for (std::int64_t n = 1; take(NumberedCutPieceName(sourceName, n)); ++n)
        numbered = true;
    // Without a numbered piece, files under these names are not claimed as part of a cut set.
    if (numbered)
        for (const std::string& name :
             {NumberedListName(sourceName), CrcFileName(sourceName), JoinScriptName(sourceName, JoinScript::Batch),
              JoinScriptName(sourceName, JoinScript::Shell)})
            take(name);
    // Recovery data has one stem for both kinds of set.
    for (const std::string& name : names_)
        if (IsRecoveryFileName(name, OwnRecoveryStem(sourceName)))
            files.push_back({name, JoinPath(directory_, name)});
    return files;
}

std::vector<std::string> SetFolder::OwnSetFiles(const std::string& sourceName) const
{
    std::vector<std::string> files;
    for (const CutSetFile& file : CutSetFiles(sourceName))
        files.push_back(file.path);
    return files;
}
