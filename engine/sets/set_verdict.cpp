// The one judgement of a set.
#include "sets/set_verdict.h"

#include <algorithm>
#include <vector>

#include "platform/conversions.h"
#include "platform/errors.h"
#include "sets/foreign_header.h"
#include "naming/naming.h"
#include "platform/platform.h"

namespace {

// Header fields are short: a block of this size holds most headers whole.
constexpr std::size_t kHeaderBlock = 4096;

bool IsForeign(PieceFamily family)
{
    return family == PieceFamily::Hacha || family == PieceFamily::Kfk || family == PieceFamily::SandM;
}

// A first piece whose header states a size (of the file, or of each
// piece's data: the header is then no header of this set, the file the set
// was cut from was itself such a piece) that the pieces do not hold.
SetRefusal StatedRefusal(Refusal cause, const std::string& firstPiece, std::int64_t stated, std::int64_t data)
{
    SetRefusal refusal = RefusalOf(Failure::IncompleteSet, cause, firstPiece);
    refusal.stated = stated;
    refusal.size = data;
    return refusal;
}

void Refuse(SetVerdict& verdict, const SetRefusal& refusal)
{
    verdict.answer = VerdictAnswer::Refused;
    verdict.refusal = refusal;
}

void Refuse(SetVerdict& verdict, Failure kind, const std::string& message, const std::string& file)
{
    Refuse(verdict, SetRefusal{kind, message, file});
}

// The bytes of data a piece of `size` bytes holds behind a header that ends
// at `dataOffset` (a header may end past a piece that ends inside it).
std::int64_t DataBehind(std::int64_t size, std::int64_t dataOffset)
{
    return size - std::min(dataOffset, size);
}

// Where the first piece of a foreign set states the file's size: that size,
// whether the later pieces are read raw, and the bytes of data the pieces
// hold as the restore will read them (each later piece's header read, unless
// they are raw).
void ReadStatedSize(SetVerdict& verdict, const PieceSetScan& scan)
{
    std::vector<char> buffer(kHeaderBlock);
    const auto headerOf = [&buffer](const FoundPiece& found) {
        platform::ByteFile piece = platform::ByteFile::OpenForReading(found.path);
        const ForeignHeader header = ReadForeignHeader(piece, buffer.data(), buffer.size());
        piece.Close();
        return header;
    };
    const FoundPiece& first = scan.pieces.front();
    const ForeignHeader firstHeader = headerOf(first);
    verdict.statedSize = StatedFileSize(firstHeader);
    if (!verdict.statedSize)
        return;
    const std::int64_t firstData = DataBehind(first.size, firstHeader.dataOffset);
    // In a set of more pieces, the first holds as much data as the header
    // says each piece but the last holds; one that does not describes
    // another set (a raw set of a file that was itself such a first piece),
    // whose stated size would prove a file that is not the set's.
    const std::optional<std::int64_t> pieceSize = StatedPieceSize(firstHeader);
    if (scan.pieces.size() > 1 && pieceSize && *pieceSize != firstData) {
        verdict.statedSize.reset();
        return Refuse(verdict, StatedRefusal(Refusal::StatedPieceSize, first.path, *pieceSize, firstData));
    }
    const std::int64_t laterRaw = TotalBytes(scan.pieces) - first.size;
    verdict.laterPiecesRaw = firstData + laterRaw == *verdict.statedSize;
    if (verdict.laterPiecesRaw)
        return;
    std::int64_t data = firstData;
    for (std::size_t i = 1; i < scan.pieces.size(); ++i)
        data += DataBehind(scan.pieces[i].size, headerOf(scan.pieces[i]).dataOffset);
    if (data != *verdict.statedSize)
        Refuse(verdict, StatedRefusal(Refusal::StatedSize, first.path, *verdict.statedSize, data));
}

// The files of the set, full paths: the pieces, a ".000" beside them, its
// checksum list or .crc file, the chosen file.
std::vector<std::string> SetFiles(const PieceSetScan& scan)
{
    std::vector<std::string> files{scan.chosenPath};
    for (const FoundPiece& piece : scan.pieces)
        files.push_back(piece.path);
    for (const std::optional<std::string>& beside : {scan.listPath, scan.crcPath})
        if (beside)
            files.push_back(*beside);
    if (!scan.zeroPath.empty())
        files.push_back(scan.zeroPath);
    if (scan.laterPiece)
        files.push_back(*scan.laterPiece);
    return files;
}

// The file of the set that `path` leads to, by file identity, if any.
std::optional<std::string> SetFileAt(const PieceSetScan& scan, const std::string& path)
{
    const std::optional<platform::FileIdentity> target = platform::IdentityOf(path);
    if (!target)
        return std::nullopt;
    for (const std::string& file : SetFiles(scan))
        if (platform::IdentityOf(file) == target)
            return file;
    return std::nullopt;
}

// A restored name that leads, in the output folder, to a file of the set
// itself: the restore would replace its own input. A .crc file's name then
// gives way to the pieces' own; the pieces' own name refuses the set.
void RefuseOwnInput(SetVerdict& verdict, const PieceSetScan& scan, const std::string& outputDirectory)
{
    if (verdict.restoredName != scan.piecesRestoredName) {
        if (const std::optional<std::string> file = SetFileAt(scan, JoinPath(outputDirectory, verdict.restoredName))) {
            verdict.nameOfSetFile = SetFileName{verdict.restoredName, *file};
            verdict.restoredName = scan.piecesRestoredName;
        }
    }
    const std::string outputPath = JoinPath(outputDirectory, verdict.restoredName);
    if (const std::optional<std::string> file = SetFileAt(scan, outputPath))
        Refuse(verdict, RefusalOf(Failure::OutputIsInput, Refusal::OutputIsInput, *file, outputPath));
}

}  // namespace

SetVerdict JudgeSet(const PieceSetScan& scan, const std::optional<std::string>& outputDirectory)
{
    SetVerdict verdict;
    verdict.restoredName = scan.restoredName;
    SetReview review = ReviewSet(scan);
    // As far as they were read: an examination reads the pieces against
    // them even when the set is refused.
    verdict.checks = std::move(review.checks);
    if (review.refusal) {
        verdict.answer = VerdictAnswer::Refused;
        verdict.refusal = std::move(review.refusal);
        return verdict;
    }
    const PieceFamily family = scan.pattern.family;
    if (IsForeign(family)) {
        try {
            ReadStatedSize(verdict, scan);
        } catch (const FileError& error) {
            // A header cut short is the piece's own fault; the system's
            // refusals go on to the caller.
            if (error.Code() != 0)
                throw;
            Refuse(verdict, Failure::FileOperation, error.what(), error.Path());
        }
        if (verdict.IsRefused())
            return verdict;
    }
    if (outputDirectory) {
        RefuseOwnInput(verdict, scan, *outputDirectory);
        if (verdict.IsRefused())
            return verdict;
    }

    const std::string directory = ExtractFileDir(scan.chosenPath);
    verdict.answer = VerdictAnswer::Proven;
    if (!verdict.checks.listPath.empty()) {
        verdict.proof = Proof::ChecksumList;
        verdict.proofFile = verdict.checks.listPath;
    } else if (!verdict.checks.crcPath.empty()) {
        verdict.proof = Proof::CrcFile;
        verdict.proofFile = verdict.checks.crcPath;
    } else if (verdict.statedSize) {
        verdict.proof = Proof::StatedSize;
        verdict.proofFile = scan.pieces.front().path;
    } else {
        verdict.answer = VerdictAnswer::Unproven;
        if (family == PieceFamily::Own) {
            verdict.proof = Proof::ChecksumList;
            verdict.proofFile = JoinPath(directory, ChecksumListName(scan.piecesRestoredName));
        } else if (family == PieceFamily::Numbered) {
            verdict.proof = Proof::CrcFile;
            verdict.proofFile = JoinPath(directory, CrcFileName(scan.piecesRestoredName));
        } else {
            verdict.proof = Proof::StatedSize;
            verdict.proofFile = scan.pieces.front().path;
        }
    }
    return verdict;
}

void JudgeReading(SetVerdict& verdict, const PieceSetScan& scan, const ReadingMatches& result, std::int64_t dataBytes)
{
    if (verdict.IsRefused())
        return;
    const SetChecksums& checks = verdict.checks;
    for (std::size_t i = 0; i < result.pieces.size() && i < scan.pieces.size(); ++i)
        if (result.pieces[i] == false)
            return Refuse(verdict, DamagedPieceRefusal(scan.pieces[i].path, checks.listPath));
    if (verdict.statedSize && *verdict.statedSize != dataBytes)
        return Refuse(verdict,
                      StatedRefusal(Refusal::StatedSize, scan.pieces.front().path, *verdict.statedSize, dataBytes));
    if (result.whole == false)
        return Refuse(verdict,
                      RefusalOf(Failure::Damaged, Refusal::FileDamaged, checks.listPath, verdict.restoredName));
    if (result.crc == false)
        return Refuse(verdict, CrcMismatchRefusal(checks.crcPath, dataBytes, result.crcValue, checks));
}
