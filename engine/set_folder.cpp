// The folder reader.
#include "set_folder.h"

#include <utility>

#include "errors.h"
#include "limits.h"
#include "naming.h"
#include "par2_writer.h"
#include "platform.h"
#include "set_checks.h"

// Answers name lookups from one listing taken at construction, or from names handed in, so later
// changes in the directory go unseen. FindName tries the exact spelling in exact_ and then, where
// the platform ignores case, walks names_; Find makes a path of the result, and OwnSetFiles
// gathers a set's files through it.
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
        // Passed as a copy, because the handler below still needs the string.
        return SetFolder(directory);
    } catch (const FileError&) {
        return SetFolder(std::move(directory), {});
    }
}

std::optional<std::string> SetFolder::FindName(const std::string& name) const
{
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

std::vector<std::string> SetFolder::OwnSetFiles(const std::string& sourceName) const
{
    std::vector<std::string> files;
    // Every number is tried, so a gap does not hide the pieces behind it.
    for (std::int32_t n = 1; n <= kMostPieces; ++n)
        if (const std::optional<std::string> piece = Find(CutPieceName(sourceName, n)))
            files.push_back(*piece);
    if (const std::optional<std::string> list = Find(ChecksumListName(sourceName)))
        files.push_back(*list);
    // Recovery files are recognised by pattern, so the listing itself is walked.
    for (const std::string& name : names_)
        if (par2::IsRecoveryFileName(name, par2::OwnRecoveryStem(sourceName)))
            files.push_back(JoinPath(directory_, name));
    return files;
}
