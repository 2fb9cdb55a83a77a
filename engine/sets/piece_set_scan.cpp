// The scan of a piece set in its folder.
#include "sets/piece_set_scan.h"

#include <limits>
#include <utility>

#include "platform/conversions.h"
#include "platform/errors.h"
#include "operations/limits.h"
#include "platform/platform.h"
#include "sets/set_checks.h"
#include "sets/set_folder.h"
#include "sets/set_shape.h"

namespace {

bool AllDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// a > b for piece numbers written in decimal without leading zeros, of any
// length.
bool IsPast(const std::string& a, const std::string& b)
{
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

// The entry of the folder named `name` when it holds a regular file.
std::optional<std::string> RegularFile(const SetFolder& folder, const std::string& name)
{
    const std::optional<std::string> path = folder.Find(name);
    if (path && platform::KindOf(*path) == platform::FileKind::Regular)
        return path;
    return std::nullopt;
}

// The pattern of the chosen piece's set: the naming rules, asking the
// folder which names hold a regular file.
PieceSetPattern PatternIn(const SetFolder& folder, const std::string& chosenName)
{
    return PieceSetPatternAmong(chosenName, folder.Names(),
                                [&folder](const std::string& name) { return RegularFile(folder, name).has_value(); });
}

// The run of pieces from `first` up to the first number missing.
struct Run {
    std::vector<FoundPiece> pieces;
    std::int64_t next = 0;  // the first number not present
    std::optional<std::string> notAFile;
};

Run RunFrom(const SetFolder& folder, const PieceSetPattern& pattern, std::int64_t first)
{
    Run run;
    const std::int64_t last =
        pattern.family == PieceFamily::Own ? kMostPieces : std::numeric_limits<std::int64_t>::max() - 1;
    for (run.next = first; run.next <= last; ++run.next) {
        const std::optional<std::string> path = folder.Find(PieceNameAt(pattern, run.next));
        if (!path)
            break;
        const platform::FileKind kind = platform::KindOf(*path);
        if (kind == platform::FileKind::Directory || kind == platform::FileKind::Missing) {
            run.notAFile = path;
            break;
        }
        // A FIFO or a device is refused here, never waited on.
        platform::ByteFile piece = platform::ByteFile::OpenForReading(*path);
        run.pieces.push_back({*path, piece.Size()});
        piece.Close();
    }
    return run;
}

// The first piece present behind the number `missing`: for an own set any
// number up to kMostPieces (a cut makes no more); for another family any
// name of the folder that is the base name followed by a later piece number.
std::optional<std::string> FirstPieceBehind(const SetFolder& folder, const PieceSetPattern& pattern,
                                            std::int64_t missing)
{
    const auto present = [](const std::string& path) {
        const platform::FileKind kind = platform::KindOf(path);
        return kind == platform::FileKind::Regular || kind == platform::FileKind::Other;
    };
    if (pattern.family == PieceFamily::Own) {
        for (std::int64_t n = missing + 1; n <= kMostPieces; ++n)
            if (const std::optional<std::string> path = folder.Find(PieceNameAt(pattern, n)); path && present(*path))
                return path;
        return std::nullopt;
    }
    const std::string& base = pattern.baseName;
    const std::string missingNumber = IntToStr(missing);
    std::optional<std::string> first;  // its number in decimal, no leading zeros
    std::string firstName;
    for (const std::string& name : folder.Names()) {
        // The naming rules' number of the name; a foreign number of any
        // length, too long for them, by its digits.
        std::string number;
        if (const std::int64_t value = PieceNumberIn(pattern, name); value >= 0) {
            number = IntToStr(value);
        } else if (pattern.family != PieceFamily::Numbered && name.size() > base.size() &&
                   platform::NamesMatch(name.substr(0, base.size()), base)) {
            const std::string tail = name.substr(base.size());
            if (AllDigits(tail) && (tail.size() == 1 || tail[0] != '0'))
                number = tail;
        }
        if (number.empty() || !IsPast(number, missingNumber) || (first && !IsPast(*first, number)))
            continue;
        if (present(JoinPath(folder.Directory(), name))) {
            first = number;
            firstName = name;
        }
    }
    if (!first)
        return std::nullopt;
    return JoinPath(folder.Directory(), firstName);
}

// Takes the name that the .crc file gives the restored file, when it can be
// taken; otherwise records why not.
void TakeCrcName(PieceSetScan& scan)
{
    const std::string& name = scan.crc->fileName;
    if (name.empty() || name == scan.restoredName)
        return;
    if (!IsValidUtf8(name))
        scan.crcNameRefusal = CrcNameRefusal::NotUtf8;
    else if (!IsPlainFileName(name))
        scan.crcNameRefusal = CrcNameRefusal::NotAFileName;
    else if (platform::TemporaryNameProcess(name))
        scan.crcNameRefusal = CrcNameRefusal::TemporaryName;
    else
        scan.restoredName = name;
}

}  // namespace

std::int64_t TotalBytes(const std::vector<FoundPiece>& pieces)
{
    std::int64_t total = 0;
    for (const FoundPiece& piece : pieces)
        total += piece.size;
    return total;
}

PieceSetScan ScanPieceSet(const std::string& chosenPath)
{
    const SetFolder folder = SetFolder::ListedOrEmpty(ExtractFileDir(chosenPath));
    const std::string chosenName = ExtractFileName(chosenPath);
    PieceSetScan scan;
    scan.chosenPath = chosenPath;
    scan.pattern = PatternIn(folder, chosenName);
    const bool numbered = scan.pattern.family == PieceFamily::Numbered;
    // A numbered set's name is its pieces' without the number and its dot.
    scan.restoredName = RestoredNameOfSet(scan.pattern, chosenName);
    scan.piecesRestoredName = scan.restoredName;
    // A letter piece is one beside its run's first name, which the pattern
    // found.
    scan.chosenIsPiece = IsPieceName(chosenName) || (numbered && scan.pattern.letters);

    if (scan.pattern.family == PieceFamily::Own)
        scan.listPath = folder.Find(ChecksumListName(scan.restoredName));
    if (numbered) {
        scan.listPath = folder.Find(NumberedListName(scan.restoredName));
        scan.crcPath = folder.Find(CrcFileName(scan.restoredName));
        if (scan.crcPath) {
            try {
                scan.crc = ParseCrcFile(ReadCheckFile(*scan.crcPath, CheckFile::Crc));
                TakeCrcName(scan);
            } catch (const SetCheckError& error) {
                scan.crcProblem = error.Refused();
            } catch (const CrcFileError& error) {
                scan.crcProblem = RefusalOf(Failure::ChecksumFile, Refusal::CrcUnreadable, *scan.crcPath);
                scan.crcProblem->problem = error.Problem();
            }
        }
    }

    Run run = RunFrom(folder, scan.pattern, scan.pattern.firstNumber);
    // GNU split's letters start at "aa", its 0: no ".000" to decide.
    if (numbered && !scan.pattern.letters) {
        if (const std::optional<std::string> zeroPath = RegularFile(folder, PieceNameAt(scan.pattern, 0))) {
            platform::ByteFile file = platform::ByteFile::OpenForReading(*zeroPath);
            const FoundPiece zero{*zeroPath, file.Size()};
            file.Close();
            scan.zeroPath = zero.path;
            scan.zero = DecideZeroPiece(zero, run.pieces,
                                        scan.crc ? std::optional<std::int64_t>(scan.crc->size) : std::nullopt);
            if (scan.zero != ZeroPiece::Other) {
                scan.pattern.firstNumber = 0;
                run.pieces.insert(run.pieces.begin(), zero);
            }
        }
    }
    scan.pieces = std::move(run.pieces);
    scan.notAFile = std::move(run.notAFile);
    if (scan.pattern.family != PieceFamily::Own || run.next <= kMostPieces)
        scan.firstMissing = JoinPath(folder.Directory(), PieceNameAt(scan.pattern, run.next));
    scan.laterPiece = FirstPieceBehind(folder, scan.pattern, run.next);
    return scan;
}

bool StartsARestore(const std::string& path)
{
    if (StartsARestoreByName(path))
        return true;
    const SetFolder folder = SetFolder::ListedOrEmpty(ExtractFileDir(path));
    const std::string name = ExtractFileName(path);
    const PieceSetPattern pattern = PatternIn(folder, name);
    if (pattern.family == PieceFamily::Numbered)
        return true;
    // A later piece of a foreign set ("f.bin.10") beside the set's first.
    return pattern.family != PieceFamily::Own && IsPieceName(name) &&
           RegularFile(folder, PieceNameAt(pattern, pattern.firstNumber)).has_value();
}
