// Finding and reading what a set carries to check it.
#include "set_checks.h"

#include <algorithm>
#include <cstdio>

#include "checksum_list.h"
#include "conversions.h"
#include "crc_file.h"
#include "errors.h"
#include "limits.h"
#include "naming.h"
#include "platform.h"

namespace {

// A file of the folder named `name` but for the case of its letters, as an
// own piece is found.
std::optional<std::string> FindBeside(const std::string& directory, const std::string& name)
{
    const std::string path = JoinPath(directory, name);
    // The exact spelling is tried first, which spares listing the folder and wins over an entry
    // that differs only in case.
    if (platform::IsPresentFile(path))
        return path;
    try {
        for (const std::string& entry : platform::DirectoryEntryNames(directory))
            if (LowerAscii(entry) == LowerAscii(name) && platform::IsPresentFile(JoinPath(directory, entry)))
                return JoinPath(directory, entry);
    } catch (const FileError&) {
        // No folder to list: nothing in it either.
    }
    return std::nullopt;
}

// The whole of a small file from outside: a larger one is refused before
// it is read.
std::string ReadCheckFile(const std::string& path, const char* what)
{
    try {
        platform::ByteFile file = platform::ByteFile::OpenForReading(path);
        const std::int64_t size = file.Size();
        if (size > kLargestCheckFile)
            throw SetCheckError(Failure::ChecksumFile,
                                Quoted(path) + " tiene " + IntToStr(size) + " bytes: es demasiado grande para " + what +
                                    " (" + IntToStr(kLargestCheckFile) + " bytes como mucho).",
                                path);
        std::string text(static_cast<std::size_t>(size), '\0');
        // Cut to the bytes really read, so a file that shrank after Size() leaves no zero bytes at
        // the end of the text. One that grew gives no more than the size already checked.
        text.resize(file.Read(text.data(), text.size()));
        file.Close();
        return text;
    } catch (const FileError& error) {
        throw SetCheckError(Failure::ChecksumFile, error.what(), path);
    }
}

bool SameName(const std::string& listed, const std::string& onDisk)
{
    return LowerAscii(listed) == LowerAscii(onDisk);
}

void ReadChecksumList(SetChecks& checks, const PieceSetPattern& pattern, const std::string& restoredName,
                      const PieceSetScan& scan)
{
    std::vector<ChecksumLine> lines;
    try {
        lines = ParseChecksumList(ReadCheckFile(checks.listPath, "una lista de sumas"));
    } catch (const ChecksumListError& error) {
        throw SetCheckError(Failure::ChecksumFile,
                            Quoted(checks.listPath) + " no es una lista de sumas SHA-256: " + error.what() + ".",
                            checks.listPath);
    }
    // The list's digest of each piece number; names that are neither a
    // piece of the set nor its file are no concern of this set.
    std::vector<std::optional<Sha256Digest>> listed(kMostPieces + 1);
    bool anyPiece = false;
    for (const ChecksumLine& line : lines) {
        // The whole file's name is tested before the piece names. When a name is listed twice, the
        // later line replaces the earlier digest, here and for the pieces.
        if (SameName(line.name, restoredName)) {
            checks.wholeDigest = line.digest;
            continue;
        }
        // Names are not parsed: each possible piece name is built and compared, so the list
        // matches by the same naming rule that PieceNameAt follows.
        for (std::int64_t n = 1; n <= kMostPieces; ++n)
            if (SameName(line.name, PieceNameAt(pattern, n))) {
                listed[static_cast<std::size_t>(n)] = line.digest;
                anyPiece = true;
            }
    }
    // A list that names nothing of this set would check nothing, so it is refused rather than
    // passed over.
    if (!anyPiece && !checks.wholeDigest)
        throw SetCheckError(Failure::ChecksumFile,
                            Quoted(checks.listPath) + " no nombra ninguna parte de este juego ni su archivo.",
                            checks.listPath);
    // Sized to the scan, not to the list, so that index i means the same piece in both; a piece
    // without a digest keeps an empty slot.
    checks.pieceDigests.assign(scan.pieces.size(), std::nullopt);
    for (std::int64_t n = 1; n <= kMostPieces; ++n) {
        // Piece n sits at index n - 1, which relies on the scan holding the pieces from number 1
        // on without a gap. With pieces 1 to 3 on disk and 1, 2 and 4 listed, 4 goes to
        // listedMissing and 3 to unlisted.
        const std::size_t at = static_cast<std::size_t>(n - 1);
        const bool present = at < scan.pieces.size();
        if (listed[static_cast<std::size_t>(n)] && !present)
            checks.listedMissing.push_back(JoinPath(ExtractFileDir(checks.listPath), PieceNameAt(pattern, n)));
        // A list that gives only the whole file's digest says nothing about the pieces, so without
        // anyPiece they would all count as unlisted.
        if (present && anyPiece && !listed[static_cast<std::size_t>(n)])
            checks.unlisted.push_back(scan.pieces[at].path);
        if (present)
            checks.pieceDigests[at] = listed[static_cast<std::size_t>(n)];
    }
}

void ReadCrcFile(SetChecks& checks)
{
    try {
        const CrcFile file = ParseCrcFile(ReadCheckFile(checks.crcPath, "un archivo .crc"));
        checks.crcSize = file.size;
        checks.crc32 = file.crc32;
    } catch (const CrcFileError& error) {
        throw SetCheckError(Failure::ChecksumFile,
                            Quoted(checks.crcPath) + " no es un archivo .crc válido: " + error.what() + ".",
                            checks.crcPath);
    }
}

std::string Hex8(std::uint32_t value)
{
    // Eight digits and the closing zero; small values are padded, so 0x1A2B gives "00001A2B".
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

std::string ChecksumListName(const std::string& fileName)
{
    return fileName + ".cut.sha256";
}

SetChecks FindSetChecks(const PieceSetPattern& pattern, const std::string& piecesDirectory,
                        const std::string& restoredName, const PieceSetScan& scan)
{
    SetChecks checks;
    // Own sets are checked by a SHA-256 list and numbered ones by a .crc file. Other families, and
    // sets without such a file, get an empty SetChecks, which later steps treat as nothing to
    // compare.
    if (pattern.family == PieceFamily::Own) {
        if (const std::optional<std::string> list = FindBeside(piecesDirectory, ChecksumListName(restoredName))) {
            checks.listPath = *list;
            ReadChecksumList(checks, pattern, restoredName, scan);
        }
    } else if (pattern.family == PieceFamily::Numbered) {
        if (const std::optional<std::string> crc = FindBeside(piecesDirectory, restoredName + ".crc")) {
            checks.crcPath = *crc;
            ReadCrcFile(checks);
        }
    }
    return checks;
}

void RefuseAnotherSet(const SetChecks& checks)
{
    // A missing piece is reported before an unlisted one, and only the first of each is named.
    // Without a list both are empty and the set passes.
    if (!checks.listedMissing.empty())
        throw SetCheckError(Failure::IncompleteSet,
                            "Falta la parte " + Quoted(checks.listedMissing.front()) + ", que " +
                                Quoted(checks.listPath) +
                                " incluye en el juego: el archivo no se puede restaurar completo.",
                            checks.listedMissing.front());
    if (!checks.unlisted.empty())
        throw SetCheckError(Failure::IncompleteSet,
                            "La parte " + Quoted(checks.unlisted.front()) + " no está en " + Quoted(checks.listPath) +
                                ": el juego mezcla dos cortes o la lista es de otro.",
                            checks.unlisted.front());
}

bool SetVerdict::AllMatch() const
{
    // An empty entry means that the piece had no digest, which is not a mismatch. A set without
    // any checks therefore matches as a whole.
    for (const std::optional<bool>& piece : pieces)
        if (piece && !*piece)
            return false;
    return whole.value_or(true) && crc.value_or(true);
}

SetReading::SetReading(const SetChecks& checks) : checks_(checks)
{
    // Made only when some piece has a digest, so a list with just the whole file's sum does not
    // cost a second hash. It also keeps the rule that Take needs: where pieceListed_ is true,
    // pieceHash_ exists.
    if (std::any_of(checks.pieceDigests.begin(), checks.pieceDigests.end(),
                    [](const std::optional<Sha256Digest>& digest) { return digest.has_value(); }))
        pieceHash_.emplace();
    if (checks.wholeDigest)
        wholeHash_.emplace();
}

void SetReading::StartPiece(std::size_t index)
{
    // Must be called before the piece's first Take, since it decides whether the bytes go to the
    // piece's hash. An index past the digests counts as unlisted.
    piece_ = index;
    pieceListed_ = index < checks_.pieceDigests.size() && checks_.pieceDigests[index];
}

void SetReading::Take(const void* data, std::size_t size)
{
    if (pieceListed_)
        pieceHash_->Update(data, size);
    if (wholeHash_)
        wholeHash_->Update(data, size);
    // The running value goes back in with each block and is not reset between pieces, so the sum
    // covers the pieces joined in order, as the whole hash and size_ do.
    if (checks_.crc32)
        crc_ = Crc32(crc_, data, size);
    size_ += static_cast<std::int64_t>(size);
}

std::optional<bool> SetReading::PieceMatches()
{
    if (!pieceListed_)
        return std::nullopt;
    // This ends the piece's hash, so it is called once, after the last block. The same hasher then
    // serves the next listed piece, which relies on Finish leaving it ready to start again.
    return pieceHash_->Finish() == *checks_.pieceDigests[piece_];
}

std::optional<bool> SetReading::WholeMatches()
{
    if (!wholeHash_)
        return std::nullopt;
    // Ends the hash of the whole file, so it belongs after the last piece and is asked for once.
    return wholeHash_->Finish() == *checks_.wholeDigest;
}

std::optional<bool> SetReading::CrcMatches() const
{
    if (checks_.crcPath.empty())
        return std::nullopt;
    // The size is compared even when the .crc file gives no sum; then it alone decides.
    return size_ == checks_.crcSize && (!checks_.crc32 || crc_ == *checks_.crc32);
}

// Reads the pieces in scan order without writing anything. The order matters, because the whole
// digest and the CRC are those of the joined file.
SetVerdict VerifySet(const PieceSetScan& scan, const SetChecks& checks)
{
    SetVerdict verdict;
    SetReading reading(checks);
    std::vector<char> buffer(1 << 17);
    for (std::size_t i = 0; i < scan.pieces.size(); ++i) {
        reading.StartPiece(i);
        platform::ByteFile piece = platform::ByteFile::OpenForReading(scan.pieces[i].path);
        for (std::size_t r; (r = piece.Read(buffer.data(), buffer.size())) > 0;)
            reading.Take(buffer.data(), r);
        piece.Close();
        // Added for unlisted pieces too, as an empty value, so that verdict.pieces keeps the
        // scan's indexes.
        verdict.pieces.push_back(reading.PieceMatches());
    }
    verdict.whole = reading.WholeMatches();
    verdict.crc = reading.CrcMatches();
    verdict.size = reading.Size();
    verdict.crcValue = reading.Crc();
    return verdict;
}

std::string DamagedPieceMessage(const std::string& piecePath, const std::string& listPath)
{
    return "La parte " + Quoted(piecePath) + " está dañada: no coincide con su suma SHA-256 en " + Quoted(listPath) +
           ".";
}

std::string DamagedFileMessage(const std::string& restoredName, const std::string& listPath)
{
    return "El archivo restaurado no coincide con la suma SHA-256 de " + Quoted(restoredName) + " en " +
           Quoted(listPath) + ": las partes no son las del original.";
}

std::string CrcMismatchMessage(const std::string& crcPath, std::int64_t size, std::uint32_t crc,
                               const SetChecks& checks)
{
    // The size comes first because a different length already explains a different sum.
    if (size != checks.crcSize)
        return "El archivo restaurado tiene " + IntToStr(size) + " bytes, pero " + Quoted(crcPath) + " indica " +
               IntToStr(checks.crcSize) + ".";
    // Meant for a failed CrcMatches: with equal sizes that can only come from the sum, so
    // checks.crc32 is sure to hold a value here.
    return "La suma CRC-32 del archivo restaurado es " + Hex8(crc) + ", pero " + Quoted(crcPath) + " indica " +
           Hex8(*checks.crc32) + ".";
}
