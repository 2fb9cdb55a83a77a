// Finding a set's recovery files by their names.
#include "recovery/recovery_beside.h"

#include <algorithm>

#include "naming/beside_names.h"
#include "naming/naming.h"
#include "recovery/par2_packets.h"
#include "platform/platform.h"
#include "sets/set_folder.h"

namespace par2 {
// Gathers two lists in one pass over the folder: files whose names belong to `stem`, and other
// .par2 files, which serve only as a fallback. The paths come back joined to `directory`.
std::vector<std::string> RecoveryFilesBeside(const std::string& directory, const std::string& stem)
{
    const SetFolder folder = SetFolder::ListedOrEmpty(directory);
    std::vector<std::string> own;
    std::vector<std::string> any;
    for (const std::string& name : folder.Names()) {
        if (platform::KindOf(JoinPath(directory, name)) != platform::FileKind::Regular)
            continue;
        // An empty `stem` matches nothing here, so every .par2 file then lands in `any`. The size
        // test keeps substr in range and wants a character before the ending: "a.par2" (6) passes,
        // ".par2" (5) does not.
        if (!stem.empty() && IsRecoveryFileName(name, stem))
            own.push_back(JoinPath(directory, name));
        else if (name.size() > 5 && LowerAscii(name.substr(name.size() - 5)) == ".par2")
            any.push_back(JoinPath(directory, name));
    }
    // The lists are never mixed: a single file of the stem's own shuts out all of `any`.
    std::vector<std::string> files = own.empty() ? any : own;
    std::sort(files.begin(), files.end());
    return files;
}

RecoveryBeside FindRecoveryBeside(const std::string& directory, const std::string& stem, const std::string& fileName,
                                  SliceReading slices)
{
    RecoveryBeside beside;
    beside.files = RecoveryFilesBeside(directory, stem);
    // With no files found, nothing is read and `read` keeps its initial state.
    if (!beside.files.empty())
        beside.read = ReadRecoverySet(beside.files, fileName, slices);
    return beside;
}

std::vector<std::string> DamagedRecoveryFilesBeside(const std::string& chosenPath)
{
    const std::string chosenName = ExtractFileName(chosenPath);
    const std::optional<std::string> stem = RecoveryStemOfPiece(chosenName);
    // A name that yields no stem ends here, before the folder is listed.
    if (!stem)
        return {};
    // Small packets are read whole and checked; of a recovery slice only its
    // header, so that a restore of a whole set never reads the volumes' data.
    const std::vector<std::string> files = RecoveryFilesBeside(ExtractFileDir(chosenPath), *stem);
    if (files.empty())
        return {};
    return ReadRecoverySet(files, "", SliceReading::AsStated).damaged;
}

}  // namespace par2
