// Finding and reading what a set carries to check it.
#include "set_checks.h"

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
        std::size_t got = 0;
        while (got < text.size()) {
            const std::size_t r = file.Read(text.data() + got, text.size() - got);
            if (r == 0)
                break;
            got += r;
        }
        text.resize(got);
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
        if (SameName(line.name, restoredName)) {
            checks.wholeDigest = line.digest;
            continue;
        }
        for (std::int64_t n = 1; n <= kMostPieces; ++n)
            if (SameName(line.name, PieceNameAt(pattern, n))) {
                listed[static_cast<std::size_t>(n)] = line.digest;
                anyPiece = true;
            }
    }
    if (!anyPiece && !checks.wholeDigest)
        throw SetCheckError(Failure::ChecksumFile,
                            Quoted(checks.listPath) + " no nombra ninguna parte de este juego ni su archivo.",
                            checks.listPath);
    checks.pieceDigests.assign(scan.pieces.size(), std::nullopt);
    for (std::int64_t n = 1; n <= kMostPieces; ++n) {
        const std::size_t at = static_cast<std::size_t>(n - 1);
        const bool present = at < scan.pieces.size();
        if (listed[static_cast<std::size_t>(n)] && !present)
            checks.listedMissing.push_back(JoinPath(ExtractFileDir(checks.listPath), PieceNameAt(pattern, n)));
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
    for (const std::optional<bool>& piece : pieces)
        if (piece && !*piece)
            return false;
    return whole.value_or(true) && crc.value_or(true);
}

SetVerdict VerifySet(const PieceSetScan& scan, const SetChecks& checks)
{
    SetVerdict verdict;
    Sha256 pieceHash, wholeHash;
    std::vector<char> buffer(1 << 17);
    for (std::size_t i = 0; i < scan.pieces.size(); ++i) {
        const bool listed = i < checks.pieceDigests.size() && checks.pieceDigests[i];
        platform::ByteFile piece = platform::ByteFile::OpenForReading(scan.pieces[i].path);
        for (std::size_t r; (r = piece.Read(buffer.data(), buffer.size())) > 0;) {
            if (listed)
                pieceHash.Update(buffer.data(), r);
            if (checks.wholeDigest)
                wholeHash.Update(buffer.data(), r);
            if (!checks.crcPath.empty())
                verdict.crcValue = Crc32(verdict.crcValue, buffer.data(), r);
            verdict.size += static_cast<std::int64_t>(r);
        }
        piece.Close();
        verdict.pieces.push_back(listed ? std::optional<bool>(pieceHash.Finish() == *checks.pieceDigests[i])
                                        : std::nullopt);
    }
    if (checks.wholeDigest)
        verdict.whole = wholeHash.Finish() == *checks.wholeDigest;
    if (!checks.crcPath.empty())
        verdict.crc = verdict.size == checks.crcSize && (!checks.crc32 || verdict.crcValue == *checks.crc32);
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
    if (size != checks.crcSize)
        return "El archivo restaurado tiene " + IntToStr(size) + " bytes, pero " + Quoted(crcPath) + " indica " +
               IntToStr(checks.crcSize) + ".";
    return "La suma CRC-32 del archivo restaurado es " + Hex8(crc) + ", pero " + Quoted(crcPath) + " indica " +
           Hex8(*checks.crc32) + ".";
}
