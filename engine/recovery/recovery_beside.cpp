// Finding a set's recovery files by their names.
#include "recovery_beside.h"

#include <algorithm>

#include "naming.h"
#include "par2_writer.h"
#include "set_folder.h"

namespace par2 {

RecoveryBeside FindRecoveryBeside(const std::string& directory, const std::string& stem, const std::string& fileName,
                                  SliceReading slices)
{
    const SetFolder folder = SetFolder::ListedOrEmpty(directory);
    std::vector<std::string> own;
    std::vector<std::string> any;
    for (const std::string& name : folder.Names()) {
        if (platform::KindOf(JoinPath(directory, name)) != platform::FileKind::Regular)
            continue;
        if (!stem.empty() && IsRecoveryFileName(name, stem))
            own.push_back(JoinPath(directory, name));
        else if (name.size() > 5 && LowerAscii(name.substr(name.size() - 5)) == ".par2")
            any.push_back(JoinPath(directory, name));
    }
    RecoveryBeside beside;
    beside.files = own.empty() ? any : own;
    std::sort(beside.files.begin(), beside.files.end());
    if (!beside.files.empty())
        beside.read = ReadRecoverySet(beside.files, fileName, slices);
    return beside;
}

}  // namespace par2
