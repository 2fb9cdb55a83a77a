// Finding and reading what a set carries to check it.
#include "sets/set_checks.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "sets/checksum_list.h"
#include "platform/conversions.h"
#include "sets/crc_file.h"
#include "platform/errors.h"
#include "naming/naming.h"
#include "platform/platform.h"
#include "sets/set_shape.h"

namespace {

const char* WhatItIs(CheckFile kind)
{
    return kind == CheckFile::List ? "una lista de sumas" : "un archivo .crc";
}

// Why a name beside the set holds nothing to read as a check file.
std::optional<std::string> NotReadable(const std::string& path)
{
    switch (platform::KindOf(path)) {
    case platform::FileKind::Regular: return std::nullopt;
    case platform::FileKind::Directory: return "es un directorio";
    case platform::FileKind::Missing: return "es un enlace a un archivo que no existe";
    case platform::FileKind::Other: return "es una tubería o un dispositivo";
    }
    return std::nullopt;
}

void ReadChecksumList(SetChecks& checks, const PieceSetScan& scan)
{
    std::vector<ChecksumLine> lines;
    try {
        lines = ParseChecksumList(ReadCheckFile(checks.listPath, CheckFile::List));
    } catch (const ChecksumListError& error) {
        throw SetCheckError(Failure::ChecksumFile,
                            Quoted(checks.listPath) + " no es una lista de sumas SHA-256: " + error.what() + ".",
                            checks.listPath);
    }
    // The list's digest of each piece number; names that are neither a
    // piece of the set nor its file are no concern of this set. A name
    // listed twice with two digests cannot be checked: sha256sum -c fails
    // one of the two lines whatever the file holds.
    std::map<std::int64_t, Sha256Digest> listed;
    const auto take = [&checks](std::optional<Sha256Digest>& slot, const ChecksumLine& line) {
        if (slot && *slot != line.digest)
            throw SetCheckError(Failure::ChecksumFile,
                                Quoted(checks.listPath) + " da dos sumas distintas para " + Quoted(line.name) +
                                    ": no se puede saber cuál es la buena.",
                                checks.listPath);
        slot = line.digest;
    };
    for (const ChecksumLine& line : lines) {
        if (platform::NamesMatch(line.name, scan.restoredName)) {
            take(checks.wholeDigest, line);
            continue;
        }
        const std::int64_t n = ListedPieceNumber(scan.pattern, line.name);
        if (n < 0)
            continue;
        std::optional<Sha256Digest> slot;
        if (const auto found = listed.find(n); found != listed.end())
            slot = found->second;
        take(slot, line);
        listed[n] = *slot;
    }
    const bool anyPiece = !listed.empty();
    if (!anyPiece && !checks.wholeDigest)
        throw SetCheckError(Failure::ChecksumFile,
                            Quoted(checks.listPath) + " no nombra ninguna parte de este juego ni su archivo.",
                            checks.listPath);
    checks.pieceDigests.assign(scan.pieces.size(), std::nullopt);
    const std::int64_t first = scan.pattern.firstNumber;
    const std::int64_t present = static_cast<std::int64_t>(scan.pieces.size());
    for (const auto& [n, digest] : listed) {
        if (n < first || n - first >= present)
            checks.listedMissing.push_back(JoinPath(ExtractFileDir(checks.listPath), PieceNameAt(scan.pattern, n)));
        else
            checks.pieceDigests[static_cast<std::size_t>(n - first)] = digest;
    }
    if (anyPiece)
        for (std::size_t at = 0; at < scan.pieces.size(); ++at)
            if (!checks.pieceDigests[at])
                checks.unlisted.push_back(scan.pieces[at].path);
}

std::string Hex8(std::uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

}  // namespace

OpenedPiece StateOf(const platform::ByteFile& piece)
{
    return OpenedPiece{piece.Identity(), piece.ChangeTime()};
}

void RefuseChangedPiece(const platform::ByteFile& piece, const OpenedPiece& before)
{
    if (piece.ChangeTime() != before.changeTime || !(platform::IdentityOf(piece.Path()) == before.identity))
        throw SetCheckError(Failure::IncompleteSet,
                            "La parte " + Quoted(piece.Path()) +
                                " ha cambiado mientras se leía: lo leído puede mezclar dos archivos.",
                            piece.Path());
}

std::string ReadCheckFile(const std::string& path, CheckFile kind)
{
    if (const std::optional<std::string> why = NotReadable(path))
        throw SetCheckError(Failure::ChecksumFile,
                            Quoted(path) + " no se puede leer como " + WhatItIs(kind) + ": " + *why + ".", path);
    try {
        platform::ByteFile file = platform::ByteFile::OpenForReading(path);
        const std::int64_t size = file.Size();
        if (size > kLargestCheckFile)
            throw SetCheckError(Failure::ChecksumFile,
                                Quoted(path) + " tiene " + IntToStr(size) + " bytes: es demasiado grande para " +
                                    WhatItIs(kind) + " (" + IntToStr(kLargestCheckFile) + " bytes como mucho).",
                                path);
        std::string text(static_cast<std::size_t>(size), '\0');
        text.resize(file.Read(text.data(), text.size()));
        file.Close();
        return text;
    } catch (const FileError& error) {
        throw SetCheckError(Failure::ChecksumFile, error.what(), path);
    }
}

SetChecks FindSetChecks(const PieceSetScan& scan)
{
    SetChecks checks;
    if (scan.listPath) {
        checks.listPath = *scan.listPath;
        ReadChecksumList(checks, scan);
    }
    if (scan.crcPath) {
        checks.crcPath = *scan.crcPath;
        if (!scan.crc)
            throw SetCheckError(Failure::ChecksumFile, scan.crcProblem, checks.crcPath);
        checks.crcSize = scan.crc->size;
        checks.crc32 = scan.crc->crc32;
        checks.crcTime = scan.crc->time;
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

SetReview ReviewSet(const PieceSetScan& scan)
{
    SetReview review;
    const auto refuse = [&review](Failure kind, const std::string& message, const std::string& file) {
        review.refusal = SetRefusal{kind, message, file};
        return review;
    };
    if (!scan.chosenIsPiece)
        return refuse(Failure::NotAPiece,
                      Quoted(scan.chosenPath) +
                          " no es una parte de ningún juego: su nombre no acaba en .cut, .0, .kk0, .0001, .001 "
                          "ni en otro número de parte.",
                      scan.chosenPath);
    if (scan.zero == ZeroPiece::Unknown)
        return refuse(Failure::IncompleteSet,
                      "No se puede saber si " + Quoted(scan.zeroPath) +
                          " es la primera parte del juego o un archivo de otro tipo: ni los tamaños de las partes "
                          "ni un archivo .crc lo deciden.",
                      scan.zeroPath);
    if (scan.laterPiece)
        return refuse(Failure::IncompleteSet,
                      "Falta la parte " + Quoted(scan.firstMissing) + ", pero existe la parte posterior " +
                          Quoted(*scan.laterPiece) + ": el archivo no se puede restaurar completo.",
                      scan.firstMissing);
    if (scan.pieces.empty())
        return refuse(Failure::IncompleteSet, "Falta la primera parte " + Quoted(scan.firstMissing) + ".",
                      scan.firstMissing);
    if (scan.notAFile)
        return refuse(Failure::IncompleteSet,
                      Quoted(*scan.notAFile) +
                          " no es un archivo sino un directorio o un enlace roto: el juego no se puede restaurar "
                          "completo.",
                      *scan.notAFile);
    try {
        review.checks = FindSetChecks(scan);
        RefuseAnotherSet(review.checks);
    } catch (const SetCheckError& error) {
        return refuse(error.Kind(), error.what(), error.File());
    }
    const PieceFamily family = scan.pattern.family;
    if (family == PieceFamily::Own || family == PieceFamily::Numbered)
        if (std::optional<SetRefusal> broken = SetShapeBreak(scan.pieces, family)) {
            review.refusal = std::move(broken);
            return review;
        }
    return review;
}

bool ReadingResult::AllMatch() const
{
    for (const std::optional<bool>& piece : pieces)
        if (piece && !*piece)
            return false;
    return whole.value_or(true) && crc.value_or(true);
}

SetReading::SetReading(const SetChecks& checks, std::size_t largestBlock, Hashing how) : checks_(checks)
{
    // A list names every piece or none (RefuseAnotherSet).
    what_.pieces = std::any_of(checks.pieceDigests.begin(), checks.pieceDigests.end(),
                               [](const std::optional<Sha256Digest>& digest) { return digest.has_value(); });
    what_.whole = checks.wholeDigest.has_value();
    what_.crc = checks.crc32.has_value();
    hashing_ = MakePassHashing(what_, largestBlock, how);
}

void SetReading::EndPiece()
{
    hashing_->EndPiece();
    ++ended_;
}

std::optional<std::size_t> SetReading::DamagedPiece()
{
    for (; matched_ < ended_; ++matched_) {
        const bool listed = matched_ < checks_.pieceDigests.size() && checks_.pieceDigests[matched_];
        if (!listed)
            continue;
        const std::optional<Sha256Digest> digest = hashing_->PieceDigest(matched_);
        if (!digest)
            break;
        if (*digest != *checks_.pieceDigests[matched_])
            return matched_;
    }
    return std::nullopt;
}

void SetReading::Finish()
{
    digests_ = hashing_->Finish();
}

std::optional<bool> SetReading::PieceMatches(std::size_t index) const
{
    if (index >= checks_.pieceDigests.size() || !checks_.pieceDigests[index] || index >= digests_.pieces.size())
        return std::nullopt;
    return digests_.pieces[index] == *checks_.pieceDigests[index];
}

std::optional<bool> SetReading::WholeMatches() const
{
    if (!digests_.whole)
        return std::nullopt;
    return *digests_.whole == *checks_.wholeDigest;
}

std::optional<bool> SetReading::CrcMatches() const
{
    if (checks_.crcPath.empty())
        return std::nullopt;
    return digests_.size == checks_.crcSize && (!checks_.crc32 || digests_.crc == *checks_.crc32);
}

ReadingResult SetReading::Result(std::size_t pieceCount) const
{
    ReadingResult result;
    for (std::size_t i = 0; i < pieceCount; ++i)
        result.pieces.push_back(PieceMatches(i));
    result.whole = WholeMatches();
    result.crc = CrcMatches();
    result.size = Size();
    result.crcValue = Crc();
    return result;
}

ReadingResult VerifySet(const PieceSetScan& scan, const SetChecks& checks, Hashing how)
{
    // Blocks of 1 MiB: as fast as larger ones, and few system calls.
    constexpr std::size_t kBlock = 1 << 20;
    SetReading reading(checks, kBlock, how);
    for (const FoundPiece& found : scan.pieces) {
        platform::ByteFile piece = platform::ByteFile::OpenForReading(found.path);
        const OpenedPiece opened = StateOf(piece);
        for (;;) {
            char* room = reading.Room(kBlock);
            const std::size_t r = piece.Read(room, kBlock);
            reading.Add(r);
            if (r == 0)
                break;
        }
        RefuseChangedPiece(piece, opened);
        piece.Close();
        reading.EndPiece();
    }
    reading.Finish();
    return reading.Result(scan.pieces.size());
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
