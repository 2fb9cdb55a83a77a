// What a path on the command line holds, as the console's checks ask it: the
// platform layer's answer, the same on both systems.
#include "console.h"
#include "errors.h"
#include "platform.h"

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

}  // namespace console
