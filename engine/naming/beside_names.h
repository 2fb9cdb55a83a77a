// The names of the files that a set carries beside its pieces and list: the
// join scripts of a cut by size and the files of recovery data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class JoinScript { Batch, Shell };

// "video.avi.bat" and "video.avi.sh" for a file named "video.avi".
std::string JoinScriptName(const std::string& fileName, JoinScript kind);

// The files of recovery data for `recoveryCount` recovery slices named after
// `stem`: the index "stem.par2", then "stem.vol0+1.par2", "stem.vol1+1.par2"...
// (the exponent of each volume's one slice, then the count).
std::vector<std::string> RecoveryFileNames(const std::string& stem, std::int32_t recoveryCount);

// The stem of an own set's recovery files: "video.avi.cut", beside its
// list "video.avi.cut.sha256" (never "video.avi.par2", the name a user's
// own PAR2 files of the source would have).
std::string OwnRecoveryStem(const std::string& sourceName);

// The stem of the recovery files that belong to the set of the piece named
// `pieceName`: an own set's (OwnRecoveryStem of the name it restores), or
// "" for a numbered set, whose recovery files are any ".par2" beside it;
// nothing when the name is no piece or its family carries no recovery data.
std::optional<std::string> RecoveryStemOfPiece(const std::string& pieceName);

// Whether `name` is one of the files of recovery data named after `stem`
// (the index, or a volume "stem.volE+C.par2" of any numbers), its letters'
// case matched as the file system matches names.
bool IsRecoveryFileName(const std::string& name, const std::string& stem);
