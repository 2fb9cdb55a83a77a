// What a path on the command line holds, and whether a file can be made in
// a folder, as the console's checks ask them: the platform layer's answers,
// the same on both systems.
#include "console.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace console {

PathKind KindOf(const std::string& path, std::string* reason)
{
    try {
        switch (platform::KindOf(path)) {
        case platform::FileKind::Missing: return PathKind::Missing;
        case platform::FileKind::Regular: return PathKind::File;
        case platform::FileKind::Directory: return PathKind::Directory;
        case platform::FileKind::Other: break;
        }
    } catch (const FileError& error) {
        if (reason != nullptr)
            *reason = error.SystemText();
        return PathKind::Unreachable;
    }
    return PathKind::Other;
}

std::string WhyAFileCannotBeMadeIn(const std::string& directory)
{
    try {
        platform::ByteFile probe = platform::ByteFile::CreateTemporaryIn(directory);
        const std::string made = probe.Path();
        probe.Close();
        platform::DeleteFileAt(made);
        return "";
    } catch (const FileError& error) {
        return error.SystemText().empty() ? error.what() : error.SystemText();
    }
}

}  // namespace console
