// The console's words for recovery data.
#include "recovery_report.h"

#include <algorithm>
#include <vector>

#include "naming/beside_names.h"
#include "platform/conversions.h"
#include "naming/naming.h"
#include "recovery/par2_writer.h"
#include "report.h"

namespace {

// The stem of the own set's recovery files that a piece name gives, or
// nothing for another family; a ".par2" file given is its own stem's.
std::string StemOf(const std::string& name)
{
    // Suffixes are looked for in a lowercased copy and cut from the name itself, so "FOTOS.PAR2"
    // is recognised and its stem stays "FOTOS". A bare ".par2" is not longer than five characters
    // and falls through to the piece test.
    const std::string lower = LowerAscii(name);
    if (lower.size() > 5 && lower.compare(lower.size() - 5, 5, ".par2") == 0) {
        std::string stem = name.substr(0, name.size() - 5);
        // From "a.cut.vol0+1.par2" the stem is first "a.cut.vol0+1", with ".vol" at 5. It shrinks
        // to "a.cut" only if IsRecoveryFileName accepts the whole name for that shorter stem;
        // otherwise ".vol" is taken as part of the stem.
        const std::size_t volume = LowerAscii(stem).rfind(".vol");
        if (volume != std::string::npos && IsRecoveryFileName(name, stem.substr(0, volume)))
            stem.resize(volume);
        return stem;
    }
    if (IsPieceName(name) && PieceSetPatternOf(name).family == PieceFamily::Own)
        return OwnRecoveryStem(RestoredFileName(name));
    return "";
}

// Whether every file of the set is one slice: then slices are pieces.
bool SlicesArePieces(const par2::RecoverySet& set)
{
    for (std::size_t f = 0; f < set.files.size(); ++f)
        if (set.SlicesOf(f) > 1)
            return false;
    return true;
}

// The set's files in the order of their names (the pieces' order), not the
// main packet's.
std::vector<const par2::FileCheck*> ByName(const par2::SetCheck& check)
{
    // The pointers lead into check.files, so the result must not outlive `check`, and that vector
    // must not change while they are in use.
    std::vector<const par2::FileCheck*> files;
    for (const par2::FileCheck& file : check.files)
        files.push_back(&file);
    std::sort(files.begin(), files.end(),
              [](const par2::FileCheck* a, const par2::FileCheck* b) { return a->path < b->path; });
    return files;
}

}  // namespace

// Lets the exceptions of the search and the check through; RepairCommand turns them into
// complaints and exit codes. `findings.check` stays empty when no check was asked for or no set
// could be read, so test it before use.
RecoveryFindings FindRecovery(const std::string& piecePath, bool check)
{
    RecoveryFindings findings;
    const std::string name = ExtractFileName(piecePath);
    findings.beside = par2::FindRecoveryBeside(ExtractFileDir(piecePath), StemOf(name), name);
    if (check && findings.beside.read.set)
        findings.check = par2::CheckRecoverySet(*findings.beside.read.set, ExtractFileDir(piecePath),
                                                [](std::uint64_t, std::uint64_t) {});
    return findings;
}

void SayDamagedRecoveryFiles(const RecoveryFindings& findings)
{
    for (const std::string& path : findings.beside.read.damaged)
        Say(console::Text().Own("Datos de recuperación dañados (no se usan): ").System(ExtractFileName(path)));
}

void SayRecoveryCheck(const RecoveryFindings& findings)
{
    if (!findings.check)
        return;
    for (const par2::FileCheck* checked : ByName(*findings.check)) {
        const par2::FileCheck& file = *checked;
        // Any state other than Whole or Damaged is worded as missing.
        const char* state = file.state == par2::FileState::Whole     ? "correcta"
                            : file.state == par2::FileState::Damaged ? "dañada"
                                                                     : "falta";
        Say(console::Text().Own("Parte ").System(ExtractFileName(file.path)).Own(std::string(": ") + state));
    }
}

std::string RecoverySlicesText(std::int64_t count)
{
    // Only exactly 1 takes the singular; 0 gives "0 bloques de recuperación".
    return IntToStr(count) + (count == 1 ? " bloque de recuperación" : " bloques de recuperación");
}

console::Text LossesText(const par2::RecoverySet& set, const par2::SetCheck& check)
{
    console::Text text;
    std::int64_t count = 0;
    // The comparison adds 0 or 1 for each file. The count comes before the names because the
    // heading needs its singular or plural first.
    for (const par2::FileCheck& file : check.files)
        count += file.state != par2::FileState::Whole;
    text.Own(count == 1 ? "parte perdida o dañada: " : "partes perdidas o dañadas: ");
    bool first = true;
    for (const par2::FileCheck* file : ByName(check)) {
        if (file->state == par2::FileState::Whole)
            continue;
        text.Own(first ? "" : ", ").System(ExtractFileName(file->path));
        first = false;
    }
    const auto recovery = static_cast<std::int64_t>(check.recoverySlices);
    // With at most one slice a file, recovery slices can be counted as pieces: 2 of them read "2
    // piezas". With larger files the text compares slices instead: 4 for 6 lost reads "4 de los 6
    // bloques perdidos".
    if (SlicesArePieces(set))
        text.Own("; los datos de recuperación reconstruyen " + IntToStr(recovery) +
                 (recovery == 1 ? " pieza" : " piezas"));
    else
        text.Own("; los datos de recuperación reconstruyen " + IntToStr(recovery) + " de los " +
                 IntToStr(static_cast<std::int64_t>(check.lostSlices)) + " bloques perdidos");
    return text;
}
