// The folder that holds a set, listed once: every question about a set's
// files (piece n, its checksum list or .crc file, the other pieces of a
// name) is answered from that one listing, with the system's own rule for
// the case of letters (platform::NamesMatch).
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class SetFolder {
public:
    // Lists `directory` once; raises FileError when it cannot be listed.
    explicit SetFolder(std::string directory);
    // The same, but a folder that cannot be listed (gone, or never there)
    // holds nothing.
    static SetFolder ListedOrEmpty(std::string directory);

    const std::string& Directory() const { return directory_; }
    // Every name in the folder, as the system spells it.
    const std::vector<std::string>& Names() const { return names_; }

    // The name as the folder spells it for the file that the system would
    // open under `name`: the exact spelling first, else, where names ignore
    // case (Windows), one that differs from it only in case; nothing when
    // there is none. Whatever the name holds: a file, a directory, a link.
    std::optional<std::string> FindName(const std::string& name) const;
    // The same entry's full path.
    std::optional<std::string> Find(const std::string& name) const;

    // The sets that a cut of a source named `sourceName` replaces, as they
    // lie here: the paths of the entries named as its own set's pieces 1 to
    // 9 and checksum list, and as its numbered set's pieces (".000" when
    // there is one, then from ".001" up to the first number missing) and,
    // when that set has pieces, its checksum list, .crc file and join
    // scripts; and the files of recovery data of either, named after
    // its own set's stem ("video.avi.cut.par2", "video.avi.cut.vol0+1.par2").
    std::vector<std::string> OwnSetFiles(const std::string& sourceName) const;

    // The same files, each with the name that a cut gives it (its entry
    // may differ in case where names ignore it).
    struct CutSetFile {
        std::string name;
        std::string path;
    };
    std::vector<CutSetFile> CutSetFiles(const std::string& sourceName) const;

private:
    SetFolder(std::string directory, std::vector<std::string> names);

    std::string directory_;
    std::vector<std::string> names_;
    std::unordered_set<std::string> exact_;
};
