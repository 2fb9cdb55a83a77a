// One round of the restore fuzzing, shared by the libFuzzer target
// (restore_fuzz.cpp) and the replay of its corpus in the normal tests
// (tests/faults/fuzz_replay_test.cpp).
//
// The input becomes a small piece set on disk: its first byte chooses the
// family, the piece count and a stretch of filler in the first piece (which
// carries a header's first field across the restore's 10000-byte block),
// the next four give the lengths of the first two pieces, and the rest is
// cut into the pieces. The set is surveyed and restored with a monitor that
// records no calls, in the window's blocks and in blocks of 7 bytes, and each result
// is checked against a model of the header rules (and of the size that a
// first piece's header in hoz's layout states, and of the shape of an own
// set) written here independently of the engine: the data it restores, or a failure that leaves nothing in
// the output folder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "operations/monitor.h"
#include "naming/naming.h"
#include "platform/platform.h"
#include "recording_monitor.h"
#include "operations/restore.h"
#include "restore_fields.h"
#include "test_files.h"

namespace restorefuzz {

// The set an input describes.
struct FuzzSet {
    const char* chosenName;  // the first piece, as the user picks it
    std::vector<std::string> pieces;
};

inline FuzzSet SetFromInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const kFirstPieces[] = {"f.bin.0", "f.bin.kk0", "f.bin.0001", "1f.bin.cut"};
    FuzzSet set{kFirstPieces[0], {std::string()}};
    if (size == 0)
        return set;
    set.pieces.clear();
    set.chosenName = kFirstPieces[data[0] & 3];
    const std::size_t count = ((data[0] >> 2) & 3) % 3 + 1;
    std::size_t lengths[2] = {0, 0};
    for (std::size_t i = 0; i < 2; ++i)
        if (size >= 3 + 2 * i)
            lengths[i] = data[1 + 2 * i] | static_cast<std::size_t>(data[2 + 2 * i]) << 8;
    std::size_t at = size < 5 ? size : 5;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t left = size - at;
        const std::size_t length = n + 1 == count ? left : (lengths[n] < left ? lengths[n] : left);
        set.pieces.emplace_back(reinterpret_cast<const char*>(data) + at, length);
        at += length;
    }
    if (data[0] & 0x10) {
        const std::size_t filler = 9970 + static_cast<std::size_t>(data[0] >> 5) * 5;
        std::string& first = set.pieces.front();
        first.insert(first.size() < 14 ? first.size() : 14, filler, 'x');
    }
    return set;
}

// The length of a foreign piece's header by the header rules, 0 when it
// has none: "?????", 4 bytes, "?????", then three times bytes other than
// "?" and "?????", all within the piece. Anything else is data.
inline std::size_t HeaderSize(const std::string& piece, bool foreign)
{
    const std::string five(5, '?');
    if (!foreign || piece.size() < 14 || piece.compare(0, 5, five) != 0 || piece.compare(9, 5, five) != 0)
        return 0;
    std::size_t at = 14;
    for (int field = 0; field < 3; ++field) {
        const std::size_t mark = piece.find('?', at);
        if (mark == std::string::npos || piece.compare(mark, 5, five) != 0)
            return 0;
        at = mark + 5;
    }
    return at;
}

// The three fields of a first piece's header when it is in hoz's layout:
// "?????", 4 bytes, "?????", then a name, a size and a piece size, each
// followed by "?????" and free of "?" themselves. Nothing for any other
// header.
inline std::optional<std::array<std::string, 3>> HozFields(const std::string& header)
{
    const std::string five(5, '?');
    if (header.size() < 14 || header.compare(0, 5, five) != 0 || header.compare(9, 5, five) != 0)
        return std::nullopt;
    std::array<std::string, 3> fields;
    std::size_t at = 14;
    for (std::string& field : fields) {
        const std::size_t end = header.find(five, at);
        if (end == std::string::npos)
            return std::nullopt;
        field = header.substr(at, end - at);
        if (field.find('?') != std::string::npos)
            return std::nullopt;
        at = end + 5;
    }
    if (at != header.size())
        return std::nullopt;
    return fields;
}

// A field of 1 to 18 decimal digits.
inline bool IsDecimal(const std::string& field)
{
    return !field.empty() && field.size() <= 18 && field.find_first_not_of("0123456789") == std::string::npos;
}

// The original size, in decimal, that a first piece's header in hoz's
// layout states (a size of 1 to 18 digits).
inline std::optional<std::string> StatedSize(const std::string& header)
{
    const std::optional<std::array<std::string, 3>> fields = HozFields(header);
    if (!fields || !IsDecimal((*fields)[1]))
        return std::nullopt;
    return (*fields)[1];
}

// The piece size, in decimal, that such a header states, when it is one.
inline std::optional<std::string> StatedPieceSize(const std::string& header)
{
    const std::optional<std::array<std::string, 3>> fields = HozFields(header);
    if (!fields || !IsDecimal((*fields)[2]))
        return std::nullopt;
    return (*fields)[2];
}

// Runs one input. Returns what went wrong, or the empty string.
inline std::string RunOne(const std::uint8_t* data, std::size_t size)
{
    const FuzzSet set = SetFromInput(data, size);
    const testfiles::TempDir dir;
    const std::string piecesDir = dir / "pieces", outDir = dir / "out";
    std::filesystem::create_directory(piecesDir);
    std::filesystem::create_directory(outDir);
    const PieceSetPattern pattern = PieceSetPatternOf(set.chosenName);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < set.pieces.size(); ++i) {
        paths.push_back(JoinPath(piecesDir, PieceNameAt(pattern, pattern.firstNumber + static_cast<std::int64_t>(i))));
        testfiles::Write(paths.back(), set.pieces[i]);
    }

    // What the restore must write, and whether it must fail on the way.
    const bool foreign = pattern.family != PieceFamily::Own;
    std::string expected;
    bool expectFailure = false;
    std::optional<std::string> stated, statedPiece;
    std::size_t total = 0;
    std::string raw;  // the later pieces whole
    for (std::size_t i = 0; i < set.pieces.size(); ++i) {
        total += set.pieces[i].size();
        const std::size_t header = HeaderSize(set.pieces[i], foreign);
        expected += set.pieces[i].substr(header);
        if (i == 0 && header > 0) {
            stated = StatedSize(set.pieces[0].substr(0, header));
            statedPiece = StatedPieceSize(set.pieces[0].substr(0, header));
        }
        if (i > 0)
            raw += set.pieces[i];
    }
    // Where the first header states the size and the later pieces read
    // whole make it, they are data whatever they begin with.
    const std::string firstData =
        set.pieces.empty() ? std::string() : set.pieces[0].substr(HeaderSize(set.pieces[0], foreign));
    if (stated && std::stoull(*stated) == firstData.size() + raw.size())
        expected = firstData + raw;
    // The size a first piece's header states must be met.
    if (stated && std::stoull(*stated) != expected.size())
        expectFailure = true;
    // In a set of more pieces, the first must hold the piece size that
    // header states: else the header is none of this set.
    if (stated && statedPiece && set.pieces.size() > 1 && std::stoull(*statedPiece) != firstData.size())
        expectFailure = true;
    // An own set must have the shape of every set a cut writes: two pieces
    // or more, the first not empty, the middle ones as long as the first,
    // the last not shorter.
    if (!foreign) {
        const std::vector<std::string>& p = set.pieces;
        bool shaped = p.size() >= 2 && !p.front().empty() && p.back().size() >= p.front().size();
        for (std::size_t i = 1; i + 1 < p.size(); ++i)
            shaped = shaped && p[i].size() == p.front().size();
        expectFailure = expectFailure || !shaped;
    }

    const long handles = testfiles::OpenHandleCount();
    RestoreFields fields;
    fields.StaticText6.caption = outDir;
    SurveyPieces(JoinPath(piecesDir, set.chosenName), fields);
    if (fields.StaticText8.caption != std::to_string(total / 1024) + " KB")
        return "survey size " + fields.StaticText8.caption + " for " + std::to_string(total) + " bytes";
    // Only a size that the first piece's header states can prove the set:
    // the fuzzer's sets carry no list and no .crc file. A set that must
    // fail may be refused before its data is read.
    const bool proven = foreign && stated.has_value();
    const std::string summary = "\"f.bin\" dividido en " + std::to_string(set.pieces.size()) + " partes";
    const std::string& shown = fields.StaticText10.caption;
    const bool refusedBefore = shown.rfind("No se puede restaurar: ", 0) == 0;
    if (expectFailure ? !refusedBefore && shown != summary && shown != summary + ", sin comprobar"
                      : shown != (proven ? summary : summary + ", sin comprobar"))
        return "survey summary " + shown;

    // The window's blocks, and blocks of 7 bytes that cut every header
    // into many reads.
    for (const std::int32_t blockSize : {kRestoreBlockSize, 7}) {
        // The panels and the bar are kept, the calls not: only the ending
        // texts and the progress are checked.
        RecordingMonitor monitor;
        monitor.recordCalls = false;
        StopRequested = false;
        const Ending outcome =
            Restore({JoinPath(piecesDir, set.chosenName), outDir, std::nullopt, blockSize}, monitor).ending;
        const std::string outputPath = JoinPath(outDir, "f.bin");
        const std::string written = testfiles::Read(outputPath);
        std::size_t filesInOut = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(outDir)))
            ++filesInOut;

        std::string problem;
        if (outcome != (expectFailure ? Ending::Failed : Ending::Done))
            problem = expectFailure ? "restored a set with a broken header or short of its stated size"
                                    : "failed on a sound set";
        else if (filesInOut != (expectFailure ? 0u : 1u))
            problem = std::to_string(filesInOut) + " files in the output folder";
        else if (!expectFailure && written != expected)
            problem = "wrote " + std::to_string(written.size()) + " bytes, expected " + std::to_string(expected.size());
        else if (monitor.panels[1] != (expectFailure ? "Error en archivos"
                                       : proven      ? "Restaurado con éxito"
                                                     : "Restaurando f.bin") ||
                 !monitor.panels[0].empty() || !monitor.panels[2].empty())
            problem =
                "panels \"" + monitor.panels[0] + "\" \"" + monitor.panels[1] + "\" \"" + monitor.panels[2] + "\"";
        else if (monitor.progress.Position() < 0 || monitor.progress.Position() > monitor.progress.Max())
            problem = "progress out of range";
        else if (testfiles::OpenHandleCount() != handles)
            problem = "a file was left open";
        for (std::size_t i = 0; problem.empty() && i < paths.size(); ++i)
            if (testfiles::Read(paths[i]) != set.pieces[i])
                problem = "piece " + std::to_string(i) + " changed";
        std::error_code error;
        if (problem.empty() && !expectFailure && !std::filesystem::remove(std::filesystem::path(outputPath), error))
            problem = "the output cannot be deleted: " + error.message();
        if (!problem.empty())
            return problem + " (blocks of " + std::to_string(blockSize) + " bytes)";
    }
    return "";
}

}  // namespace restorefuzz
