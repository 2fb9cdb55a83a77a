// The recovery engine: GF(2^16) against known values, MD5 against its
// published digests, and PAR 2.0 files written, read, checked and rebuilt,
// with Debian's par2 as the judge natively (`par2 verify`, `par2 repair`,
// and sets that `par2 create` wrote).
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "outcome_words.h"
#include "operations/cut.h"
#include "naming/beside_names.h"
#include "recovery/gf16.h"
#include "hashing/md5.h"
#include "recovery/par2_repair.h"
#include "recovery/par2_set.h"
#include "recovery/par2_writer.h"
#include "naming/naming.h"
#include "hashing/pass_hashing.h"
#include "sets/piece_set_scan.h"
#include "platform/platform.h"
#include "publishing/publication.h"
#include "recording_monitor.h"
#include "recovery_cut.h"
#include "operations/restore.h"
#include "sets/set_checks.h"
#include "sets/set_verdict.h"
#include "sparse_files.h"
#include "test_files.h"
#include "thread_counts.h"

namespace {

using testfiles::TempDir;

TEST(Gf16, KnownValues)
{
    // 2^16 reduced by x^16 + x^12 + x^3 + x + 1 is x^12 + x^3 + x + 1.
    EXPECT_EQ(gf16::PowerOfTwo(16), 0x100B);
    EXPECT_EQ(gf16::Multiply(0x8000, 2), 0x100B);
    EXPECT_EQ(gf16::Multiply(0x100B, 1), 0x100B);
    EXPECT_EQ(gf16::Multiply(0, 0x1234), 0);
    EXPECT_EQ(gf16::PowerOfTwo(65535), 1);
    EXPECT_EQ(gf16::Power(0, 0), 1);
    // The first constants of PAR 2.0's input slices, as par2cmdline uses them.
    const std::vector<gf16::Word> constants{2, 4, 16, 128, 256, 2048, 8192, 16384, 4107, 32856, 17132};
    EXPECT_EQ(gf16::SliceConstants(constants.size()), constants);
    EXPECT_EQ(gf16::SliceConstants(32768).size(), 32768u);
    for (const gf16::Word a : {1, 2, 3, 0x100B, 0x8000, 0xFFFF, 12345})
        EXPECT_EQ(gf16::Multiply(a, gf16::Inverse(a)), 1) << a;
    // Products by the definition, shift and reduce, for a few pairs.
    std::mt19937 random(7);
    for (int n = 0; n < 1000; ++n) {
        const auto a = static_cast<gf16::Word>(random());
        const auto b = static_cast<gf16::Word>(random());
        std::uint32_t product = 0;
        std::uint32_t x = a;
        for (int bit = 0; bit < 16; ++bit) {
            if (b & (1u << bit))
                product ^= x;
            x <<= 1;
            if (x & 0x10000)
                x ^= 0x1100B;
        }
        ASSERT_EQ(gf16::Multiply(a, b), product) << a << " * " << b;
    }
}

TEST(Gf16, RegionsAsWordByWord)
{
    std::mt19937 random(3);
    for (const std::size_t bytes : {2u, 62u, 4096u, 4096u + 30u, 100002u}) {
        std::vector<std::uint8_t> src(bytes), dst(bytes);
        for (auto& b : src)
            b = static_cast<std::uint8_t>(random());
        for (auto& b : dst)
            b = static_cast<std::uint8_t>(random());
        for (const gf16::Word factor : {0, 1, 2, 0x100B, 0xFFFF, 12345}) {
            std::vector<std::uint8_t> fast = dst, plain = dst, expected = dst;
            gf16::MultiplyAdd(factor, src.data(), fast.data(), bytes);
            gf16::MultiplyAddPlain(factor, src.data(), plain.data(), bytes);
            for (std::size_t i = 0; i < bytes; i += 2) {
                const auto word = static_cast<gf16::Word>(src[i] | (src[i + 1] << 8));
                const gf16::Word p = gf16::Multiply(factor, word);
                expected[i] ^= static_cast<std::uint8_t>(p);
                expected[i + 1] ^= static_cast<std::uint8_t>(p >> 8);
            }
            EXPECT_EQ(fast, expected) << bytes << " bytes by " << factor;
            EXPECT_EQ(plain, expected) << bytes << " bytes by " << factor;
        }
    }
}

TEST(Gf16, InvertsAMatrix)
{
    std::mt19937 random(5);
    const std::size_t n = 5;
    std::vector<gf16::Word> m(n * n);
    for (auto& w : m)
        w = static_cast<gf16::Word>(random());
    std::vector<gf16::Word> inverse = m;
    ASSERT_TRUE(gf16::Invert(inverse, n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            gf16::Word sum = 0;
            for (std::size_t k = 0; k < n; ++k)
                sum ^= gf16::Multiply(m[i * n + k], inverse[k * n + j]);
            EXPECT_EQ(sum, i == j ? 1 : 0);
        }
    std::vector<gf16::Word> singular{1, 2, 1, 2};
    EXPECT_FALSE(gf16::Invert(singular, 2));
}

std::string Hex(const Md5Digest& digest)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t b : digest) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

TEST(Md5, PublishedDigests)
{
    // RFC 1321's test suite.
    EXPECT_EQ(Hex(Md5Of("", 0)), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Hex(Md5Of("abc", 3)), "900150983cd24fb0d6963f7d28e17f72");
    const std::string digits = "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
    Md5 md5;
    md5.Update(digits.data(), 40);
    md5.Update(digits.data() + 40, 40);
    EXPECT_EQ(Hex(md5.Finish()), "57edf4a22be3c955ac49da2e2107b67a");
    // Zeros given as a count: 100000 of them, as md5sum of /dev/zero gives.
    md5.UpdateZeros(100000);
    const std::string zeros(100000, '\0');
    EXPECT_EQ(md5.Finish(), Md5Of(zeros.data(), zeros.size()));
}

TEST(Recovery, NamesOfItsFiles)
{
    EXPECT_EQ(RecoveryFileNames("v.bin.cut", 0), (std::vector<std::string>{"v.bin.cut.par2"}));
    EXPECT_EQ(RecoveryFileNames("v.bin.cut", 2),
              (std::vector<std::string>{"v.bin.cut.par2", "v.bin.cut.vol0+1.par2", "v.bin.cut.vol1+1.par2"}));
    struct Row {
        const char* name;
        bool ours;
    };
    const Row rows[] = {
        {"v.bin.cut.par2", true},
        {"v.bin.cut.vol0+1.par2", true},
        {"v.bin.cut.vol000+200.par2", true},
        {"v.bin.par2", false},
        {"v.bin.cut.vol0+.par2", false},
        {"v.bin.cut.vol+1.par2", false},
        {"v.bin.cut.volx+1.par2", false},
        {"v.bin.cut.vol0+1.par", false},
        {"w.bin.cut.par2", false},
        {"v.bin.cut.sha256", false},
        {"v.bin.cut.old.par2", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IsRecoveryFileName(row.name, "v.bin.cut"), row.ours) << row.name;
    // As the file system matches names.
    EXPECT_EQ(IsRecoveryFileName("V.BIN.CUT.VOL0+1.PAR2", "v.bin.cut"), platform::kNamesIgnoreCase);
}

// Pieces of one file in a folder: names and contents.
struct Pieces {
    std::vector<std::string> names;
    std::vector<std::string> contents;
};

Pieces MakePieces(const TempDir& dir, const std::vector<std::size_t>& sizes)
{
    Pieces pieces;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        pieces.names.push_back(std::to_string(i + 1) + "v í.bin.cut");
        pieces.contents.push_back(testfiles::Pattern(sizes[i], static_cast<std::uint32_t>(i + 11)));
        testfiles::Write(dir / pieces.names.back(), pieces.contents.back());
    }
    return pieces;
}

// Our recovery files over the pieces, as the cut names them.
std::vector<std::string> WriteOurs(const TempDir& dir, const Pieces& pieces, std::int32_t count)
{
    std::vector<par2::PieceOfSet> known;
    for (std::size_t i = 0; i < pieces.names.size(); ++i) {
        const std::string& data = pieces.contents[i];
        known.push_back({pieces.names[i], data.size(), Md5Of(data.data(), std::min<std::size_t>(data.size(), 16384))});
    }
    const std::vector<std::string> names = RecoveryFileNames("v í.bin.cut", count);
    std::vector<std::string> temporaries(names.size());
    par2::RecoveryWriter writer(known, count, true, [&](std::size_t i) {
        platform::ByteFile file = platform::ByteFile::CreateTemporaryIn(dir.Dir());
        temporaries[i] = file.Path();
        return file;
    });
    for (std::size_t i = 0; i < pieces.names.size(); ++i)
        writer.Written(i, dir / pieces.names[i], known[i].length);
    writer.Finish([](platform::ByteFile& file) { file.Close(); }, [](std::uint64_t, std::uint64_t) {});
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < names.size(); ++i) {
        platform::MoveReplacing(temporaries[i], dir / names[i]);
        paths.push_back(dir / names[i]);
    }
    return paths;
}

// Rebuilds what is lost in place, as `reparar` does; the check before.
par2::SetCheck RepairInPlace(const TempDir& dir, const std::vector<std::string>& par2Files)
{
    const par2::ReadSet read = par2::ReadRecoverySet(par2Files);
    EXPECT_TRUE(read.set);
    if (!read.set)
        return {};
    const auto none = [](std::uint64_t, std::uint64_t) {};
    const par2::SetCheck check = par2::CheckRecoverySet(*read.set, dir.Dir(), none);
    if (!check.Covered())
        return check;
    std::vector<std::pair<std::string, std::string>> moves;
    par2::RebuildFiles(
        *read.set, check,
        [&](const par2::FileCheck& file) {
            platform::ByteFile out = platform::ByteFile::CreateTemporaryIn(dir.Dir());
            moves.emplace_back(out.Path(), file.path);
            return out;
        },
        none);
    for (const auto& [from, to] : moves)
        platform::MoveReplacing(from, to);
    return check;
}

void ExpectPieces(const TempDir& dir, const Pieces& pieces)
{
    for (std::size_t i = 0; i < pieces.names.size(); ++i)
        EXPECT_TRUE(testfiles::Read(dir / pieces.names[i]) == pieces.contents[i]) << pieces.names[i];
}

// What happens to the pieces before the repair.
struct Loss {
    const char* what;
    std::vector<std::size_t> sizes;
    std::int32_t recovery;
    std::vector<std::size_t> removed;    // pieces deleted
    std::vector<std::size_t> flipped;    // pieces with a byte changed
    std::vector<std::size_t> truncated;  // pieces cut short
    std::vector<std::size_t> grown;      // pieces with bytes more
};

const Loss kLosses[] = {
    {"one piece lost", {600000, 600000, 600000, 600000, 600003}, 1, {2}, {}, {}, {}},
    {"the last piece lost", {100000, 100000, 100007}, 1, {2}, {}, {}, {}},
    {"two pieces lost", {600000, 600000, 600000, 600000, 600003}, 2, {0, 4}, {}, {}, {}},
    {"flipped bytes", {300000, 300000, 300001}, 1, {}, {1}, {}, {}},
    {"a truncated piece", {300000, 300000, 300001}, 1, {}, {}, {2}, {}},
    {"a longer piece", {300000, 300000, 300001}, 1, {}, {}, {}, {0}},
    {"one lost, one flipped", {1500000, 1500000, 1500002}, 2, {1}, {2}, {}, {}},
};

void Damage(const TempDir& dir, const Pieces& pieces, const Loss& loss)
{
    for (const std::size_t i : loss.removed)
        platform::DeleteFileAt(dir / pieces.names[i]);
    for (const std::size_t i : loss.flipped) {
        std::string bytes = pieces.contents[i];
        bytes[bytes.size() / 2] ^= 0x40;
        testfiles::Write(dir / pieces.names[i], bytes);
    }
    for (const std::size_t i : loss.truncated)
        testfiles::Write(dir / pieces.names[i], pieces.contents[i].substr(0, pieces.contents[i].size() - 1000));
    for (const std::size_t i : loss.grown)
        testfiles::Write(dir / pieces.names[i], pieces.contents[i] + "more");
}

TEST(Recovery, OwnFilesRebuildWhatTheyCover)
{
    for (const Loss& loss : kLosses) {
        SCOPED_TRACE(loss.what);
        TempDir dir;
        const Pieces pieces = MakePieces(dir, loss.sizes);
        const std::vector<std::string> files = WriteOurs(dir, pieces, loss.recovery);
        Damage(dir, pieces, loss);
        const par2::SetCheck check = RepairInPlace(dir, files);
        EXPECT_FALSE(check.Whole());
        EXPECT_EQ(check.Damaged(),
                  loss.removed.size() + loss.flipped.size() + loss.truncated.size() + loss.grown.size());
        EXPECT_TRUE(check.Covered());
        ExpectPieces(dir, pieces);
        const par2::ReadSet again = par2::ReadRecoverySet(files);
        ASSERT_TRUE(again.set);
        EXPECT_TRUE(par2::CheckRecoverySet(*again.set, dir.Dir(), [](std::uint64_t, std::uint64_t) {}).Whole());
    }
}

TEST(Recovery, MoreLossesThanCoveredAreNamed)
{
    TempDir dir;
    const Pieces pieces = MakePieces(dir, {200000, 200000, 200000, 200005});
    const std::vector<std::string> files = WriteOurs(dir, pieces, 1);
    platform::DeleteFileAt(dir / pieces.names[0]);
    testfiles::Write(dir / pieces.names[3], "short");
    const par2::ReadSet read = par2::ReadRecoverySet(files);
    ASSERT_TRUE(read.set);
    const par2::SetCheck check = par2::CheckRecoverySet(*read.set, dir.Dir(), [](std::uint64_t, std::uint64_t) {});
    EXPECT_FALSE(check.Covered());
    EXPECT_EQ(check.lostSlices, 2u);
    EXPECT_EQ(check.recoverySlices, 1u);
    std::vector<std::string> named;
    for (const par2::FileCheck& file : check.files)
        if (file.state != par2::FileState::Whole)
            named.push_back(file.path);
    EXPECT_EQ(named.size(), 2u);
    EXPECT_THROW(par2::RebuildFiles(
                     *read.set, check, [&](const par2::FileCheck&) { return platform::ByteFile(); },
                     [](std::uint64_t, std::uint64_t) {}),
                 par2::RebuildError);
}

TEST(Recovery, DamagedRecoveryFilesAreNamedAndTheRestServes)
{
    TempDir dir;
    const Pieces pieces = MakePieces(dir, {200000, 200000, 200005});
    const std::vector<std::string> files = WriteOurs(dir, pieces, 2);
    // The index gone bad and the first volume cut short: the second volume
    // still holds the set.
    testfiles::Write(files[0], "no es un PAR2");
    const std::string volume = testfiles::Read(files[1]);
    testfiles::Write(files[1], volume.substr(0, volume.size() / 2));
    platform::DeleteFileAt(dir / pieces.names[1]);
    const par2::ReadSet read = par2::ReadRecoverySet(files);
    ASSERT_TRUE(read.set);
    EXPECT_EQ(read.set->damaged, (std::vector<std::string>{files[0], files[1]}));
    EXPECT_EQ(read.set->recovery.size(), 1u);
    RepairInPlace(dir, files);
    ExpectPieces(dir, pieces);
    // Nothing readable at all: no set.
    testfiles::Write(files[2], "");
    EXPECT_FALSE(par2::ReadRecoverySet(files).set);
}

// The cut's recovery files beside its pieces, and a cut stopped while it
// computes them: the earlier set, its recovery files included, stays as it
// was, and no temporary file is left.
TEST(RecoveryAtTheCut, StoppedWhileComputedLeavesTheEarlierSet)
{
    TempDir dir;
    const std::string source = dir / "datos.bin";
    testfiles::Write(source, testfiles::Pattern(3 << 20, 9));
    CutRequest request(source, dir.Dir(), kDefaultBlockSize, 3);
    request.writeChecksumList = true;
    RecordingMonitor plain;
    plain.recordCalls = false;
    ASSERT_TRUE(Cut(request, plain).Done());
    const int pumpsOfTheCopy = plain.pumps;
    request.recoverySlices = 1;
    RecordingMonitor first;
    first.recordCalls = false;
    ASSERT_TRUE(Cut(request, first).Done());
    EXPECT_GT(first.pumps, pumpsOfTheCopy);  // a pump a stripe
    for (const char* name : {"datos.bin.cut.par2", "datos.bin.cut.vol0+1.par2"})
        EXPECT_TRUE(testfiles::Exists(dir / name)) << name;
    const auto before = testfiles::FolderSnapshot(dir.Dir());

    request.recoverySlices = 2;
    RecordingMonitor stopping;
    stopping.recordCalls = false;
    stopping.onPump = [&](int pump) {
        if (pump == pumpsOfTheCopy + 1)
            StopRequested = true;
    };
    EXPECT_TRUE(Cut(request, stopping).Stopped());
    StopRequested = false;
    EXPECT_EQ(testfiles::FolderSnapshot(dir.Dir()), before);
    EXPECT_TRUE(testfiles::TemporaryFiles(dir.Dir()).empty());

    // More recovery slices than pieces: refused before anything is written.
    request.recoverySlices = 4;
    RecordingMonitor refused;
    EXPECT_EQ(Cut(request, refused).failure, Failure::Request);
    EXPECT_EQ(testfiles::FolderSnapshot(dir.Dir()), before);
}

// The restore of a set with a piece lost: rebuilt into the restored file,
// named in the outcome; stopped, it leaves no file.
TEST(RecoveryAtTheRestore, RebuildsALostPieceAndStops)
{
    TempDir dir;
    TempDir out;
    const std::string source = dir / "datos.bin";
    testfiles::Write(source, testfiles::Pattern(2500000, 4));
    ASSERT_TRUE(CutWithRecovery(source, dir.Dir(), 4, 1));
    const std::string lost = dir / "3datos.bin.cut";
    platform::DeleteFileAt(lost);
    const auto pieces = testfiles::FolderSnapshot(dir.Dir());

    RestoreRequest request(dir / "1datos.bin.cut", out.Dir());
    RecordingMonitor stopping;
    stopping.recordCalls = false;
    stopping.onPump = [](int) { StopRequested = true; };
    EXPECT_TRUE(Restore(request, stopping).Stopped());
    StopRequested = false;
    EXPECT_TRUE(testfiles::FolderSnapshot(out.Dir()).empty());

    RecordingMonitor monitor;
    monitor.recordCalls = false;
    const Outcome outcome = Restore(request, monitor);
    ASSERT_TRUE(outcome.Done()) << outcome.message;
    EXPECT_EQ(outcome.rebuiltPieces, std::vector<std::string>{lost});
    EXPECT_EQ(monitor.panels[1], "Restaurado con éxito");
    EXPECT_TRUE(testfiles::Read(out / "datos.bin") == testfiles::Read(source));
    EXPECT_EQ(testfiles::FolderSnapshot(dir.Dir()), pieces);
    EXPECT_EQ(testfiles::FolderSnapshot(out.Dir()).size(), 1u);
}

// An own set of "datos.bin" in 4 pieces cut in `dir`, with its list when
// `withList`, with `recovery` recovery slices; the source's bytes.
std::string CutOwnSet(const TempDir& dir, bool withList, std::int32_t recovery)
{
    const std::string source = dir / "datos.bin";
    testfiles::Write(source, testfiles::Pattern(2500000, 6));
    EXPECT_TRUE(CutWithRecovery(source, dir.Dir(), 4, recovery, withList));
    const std::string bytes = testfiles::Read(source);
    platform::DeleteFileAt(source);
    return bytes;
}

// The verdict with the recovery data beside the set: before the reading
// (by the pieces' presence and lengths, as the window's survey judges) and
// as examinar judges it after reading every piece.
TEST(RecoveryInTheVerdict, LossesCoveredAreRebuildableOthersRefused)
{
    enum class Harm { None, Delete, Truncate, Flip };
    struct Case {
        const char* what;
        bool withList;
        std::int32_t recovery;
        std::vector<std::pair<std::int32_t, Harm>> harms;  // piece number, what is done to it
        bool read;                                         // judged after reading every piece
        VerdictAnswer answer;
        Proof proof;
        std::vector<std::int32_t> rebuilt;  // piece numbers
        std::vector<std::int32_t> lost;     // refused: piece numbers
    };
    const Case cases[] = {
        {"whole, with its list", true, 1, {}, false, VerdictAnswer::Proven, Proof::ChecksumList, {}, {}},
        {"whole, no list: the recovery data proves it",
         false,
         1,
         {},
         false,
         VerdictAnswer::Proven,
         Proof::RecoveryData,
         {},
         {}},
        {"whole, no list, read", false, 1, {}, true, VerdictAnswer::Proven, Proof::RecoveryData, {}, {}},
        {"no list, no recovery data", false, 0, {}, false, VerdictAnswer::Unproven, Proof::ChecksumList, {}, {}},
        {"a piece deleted", true, 1, {{3, Harm::Delete}}, false, VerdictAnswer::Proven, Proof::ChecksumList, {3}, {}},
        {"the last piece deleted, no list",
         false,
         1,
         {{4, Harm::Delete}},
         false,
         VerdictAnswer::Proven,
         Proof::RecoveryData,
         {4},
         {}},
        {"a piece truncated",
         true,
         1,
         {{2, Harm::Truncate}},
         false,
         VerdictAnswer::Proven,
         Proof::ChecksumList,
         {2},
         {}},
        // Flipped bytes show only when the piece is read.
        {"flipped bytes, before the reading",
         true,
         1,
         {{2, Harm::Flip}},
         false,
         VerdictAnswer::Proven,
         Proof::ChecksumList,
         {},
         {}},
        {"flipped bytes, read", true, 1, {{2, Harm::Flip}}, true, VerdictAnswer::Proven, Proof::ChecksumList, {2}, {}},
        {"two deleted, two covered",
         true,
         2,
         {{1, Harm::Delete}, {4, Harm::Delete}},
         false,
         VerdictAnswer::Proven,
         Proof::ChecksumList,
         {1, 4},
         {}},
        {"two deleted, one covered",
         true,
         1,
         {{2, Harm::Delete}, {3, Harm::Delete}},
         false,
         VerdictAnswer::Refused,
         Proof::ChecksumList,
         {},
         {2, 3}},
        {"one deleted, one flipped, one covered, read",
         true,
         1,
         {{1, Harm::Delete}, {3, Harm::Flip}},
         true,
         VerdictAnswer::Refused,
         Proof::ChecksumList,
         {},
         {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        CutOwnSet(dir, c.withList, c.recovery);
        const auto piece = [&](std::int32_t n) { return dir / (std::to_string(n) + "datos.bin.cut"); };
        for (const auto& [n, harm] : c.harms) {
            std::string bytes = testfiles::Read(piece(n));
            if (harm == Harm::Delete)
                platform::DeleteFileAt(piece(n));
            else if (harm == Harm::Truncate)
                testfiles::Write(piece(n), bytes.substr(0, bytes.size() - 100));
            else if (harm == Harm::Flip) {
                bytes[1000] ^= 0x20;
                testfiles::Write(piece(n), bytes);
            }
        }
        const bool firstGone = !testfiles::Exists(piece(1));
        const PieceSetScan scan = ScanPieceSet(firstGone ? piece(2) : piece(1));
        SetVerdict verdict = JudgeSet(scan, std::nullopt);
        if (c.read && verdict.checks.Any()) {
            const ReadingMatches read = VerifySet(scan, verdict.checks, Hashing::OnCallingThread);
            JudgeReading(verdict, scan, read, read.size);
        }
        JudgeRecovery(verdict, scan, c.read);
        EXPECT_EQ(verdict.answer, c.answer) << (verdict.refusal ? verdict.refusal->message : "");
        if (c.answer != VerdictAnswer::Refused) {
            EXPECT_EQ(verdict.proof, c.proof);
        }
        if (c.answer == VerdictAnswer::Proven && c.proof == Proof::RecoveryData) {
            EXPECT_EQ(verdict.proofFile, dir / "datos.bin.cut.par2");
        }
        std::vector<std::string> rebuilt;
        for (const std::int32_t n : c.rebuilt)
            rebuilt.push_back(piece(n));
        EXPECT_EQ(verdict.rebuilt, rebuilt);
        std::vector<std::string> lost;
        for (const std::int32_t n : c.lost)
            lost.push_back(piece(n));
        EXPECT_EQ(verdict.lostPieces, lost);
        if (!c.lost.empty()) {
            ASSERT_TRUE(verdict.refusal);
            EXPECT_EQ(verdict.refusal->kind, Failure::Damaged);
            EXPECT_EQ(verdict.recoverySlices, c.recovery);
            for (const std::string& path : lost)
                EXPECT_NE(RefusalText(*verdict.refusal).find(path), std::string::npos) << RefusalText(*verdict.refusal);
            EXPECT_NE(RefusalText(*verdict.refusal).find("reconstruyen 1 de los 2"), std::string::npos)
                << RefusalText(*verdict.refusal);
        }
    }
}

// The restore that rebuilds: its verdict proven with the pieces it rebuilt,
// its file published in the pieces' own folder as the plain restore's is
// (an earlier file of the name replaced, no temporary file left, nothing
// else written among the pieces); more losses than covered: the verdict
// refused naming both.
TEST(RecoveryAtTheRestore, PublishesIntoThePiecesFolderAndGivesTheVerdict)
{
    TempDir dir;
    const std::string original = CutOwnSet(dir, false, 1);
    const std::string lost = dir / "2datos.bin.cut";
    platform::DeleteFileAt(lost);
    testfiles::Write(dir / "datos.bin", "an earlier file of the name");
    auto expected = testfiles::FolderSnapshot(dir.Dir());

    std::vector<std::pair<Publication::Step, std::string>> steps;
    Publication::stepWatch = [&](Publication::Step step, const std::string& file) { steps.emplace_back(step, file); };
    RestoreRequest request(dir / "1datos.bin.cut", dir.Dir());
    RecordingMonitor monitor;
    monitor.recordCalls = false;
    SetVerdict verdict;
    const Outcome outcome = Restore(request, monitor, &verdict);
    Publication::stepWatch = nullptr;
    ASSERT_TRUE(outcome.Done()) << outcome.message;
    EXPECT_TRUE(verdict.IsProven());
    EXPECT_EQ(verdict.proof, Proof::RecoveryData);
    EXPECT_EQ(verdict.rebuilt, std::vector<std::string>{lost});
    EXPECT_EQ(monitor.panels[1], "Restaurado con éxito");
    const std::vector<std::pair<Publication::Step, std::string>> published{
        {Publication::Step::MovedAside, dir / "datos.bin"},
        {Publication::Step::TookItsName, dir / "datos.bin"},
        {Publication::Step::DeletedAside, dir / "datos.bin"},
    };
    EXPECT_EQ(steps, published);
    expected["datos.bin"] = original;
    EXPECT_EQ(testfiles::FolderSnapshot(dir.Dir()), expected);
    EXPECT_TRUE(testfiles::TemporaryFiles(dir.Dir()).empty());

    platform::DeleteFileAt(dir / "3datos.bin.cut");
    const Outcome refused = Restore(request, monitor, &verdict);
    EXPECT_EQ(refused.failure, Failure::Damaged);
    EXPECT_TRUE(verdict.IsRefused());
    EXPECT_EQ(verdict.lostPieces, (std::vector<std::string>{lost, dir / "3datos.bin.cut"}));
    EXPECT_EQ(verdict.recoverySlices, 1);
    EXPECT_TRUE(testfiles::Read(dir / "datos.bin") == original);
    EXPECT_TRUE(testfiles::TemporaryFiles(dir.Dir()).empty());
}

// Recovery data of another file of the same name and sizes rebuilds a file
// unlike the set's list: the restore fails, its verdict refused with the
// reason, and nothing is left in the output's folder.
TEST(RecoveryAtTheRestore, ARebuiltFileUnlikeTheListIsRefused)
{
    TempDir other;
    TempDir dir;
    TempDir out;
    const auto cut = [](const TempDir& where, std::uint32_t seed, bool withList, std::int32_t recovery) {
        const std::string source = where / "datos.bin";
        testfiles::Write(source, testfiles::Pattern(800000, seed));
        ASSERT_TRUE(CutWithRecovery(source, where.Dir(), 4, recovery, withList));
    };
    cut(other, 11, false, 4);
    cut(dir, 12, true, 0);
    for (const std::string& name : RecoveryFileNames("datos.bin.cut", 4))
        testfiles::Write(dir / name, testfiles::Read(other / name));
    platform::DeleteFileAt(dir / "2datos.bin.cut");

    RestoreRequest request(dir / "1datos.bin.cut", out.Dir());
    RecordingMonitor monitor;
    monitor.recordCalls = false;
    SetVerdict verdict;
    const Outcome outcome = Restore(request, monitor, &verdict);
    EXPECT_EQ(outcome.failure, Failure::Damaged);
    EXPECT_NE(OutcomeText(outcome).find("no coincide"), std::string::npos) << OutcomeText(outcome);
    ASSERT_TRUE(verdict.IsRefused());
    ASSERT_TRUE(verdict.refusal);
    EXPECT_EQ(RefusalText(*verdict.refusal), OutcomeText(outcome));
    EXPECT_TRUE(verdict.rebuilt.empty());
    EXPECT_TRUE(testfiles::FolderSnapshot(out.Dir()).empty());
}

// The files a cut writes in `dir` with recovery data, `how` its hashing.
std::map<std::string, std::string> CutWithRecovery(const TempDir& dir, const std::string& source,
                                                   const CutRequest& like, Hashing how)
{
    CutRequest request = like;
    request.sourcePath = source;
    request.outputDirectory = dir.Dir();
    request.hashing = how;
    RecordingMonitor monitor;
    monitor.recordCalls = false;
    const Outcome outcome = Cut(request, monitor);
    EXPECT_TRUE(outcome.Done()) << outcome.message;
    return testfiles::FolderSnapshot(dir.Dir());
}

// The recovery data computed beside the copy, as the pieces are written,
// is byte for byte the data computed after it on the calling thread:
// pieces of one size and a longer last one, a numbered set whose last
// piece is the shorter (the volumes' end then final before it), odd
// blocks that split the 16-bit words between buffers, pieces of less than
// 16 KiB and of more than a MiB, one to three recovery slices; and natively
// Debian's par2 verifies them and rebuilds the pieces lost from them.
TEST(RecoveryAtTheCut, BesideTheCopyAsAfterIt)
{
    struct Case {
        const char* what;
        std::size_t size;
        std::int64_t block;
        std::int32_t pieces;
        std::int64_t pieceSize;
        std::int32_t recovery;
    };
    const Case cases[] = {
        {"3 pieces, -r 1", 3 * (1 << 20) + 12345, kDefaultBlockSize, 3, 0, 1},
        {"9 pieces, odd blocks, -r 3", 2500001, 4999, 9, 0, 3},
        {"by size, the last shorter, -r 2", 5 * (1 << 20) + 777, kDefaultBlockSize, 0, 1300001, 2},
        {"by size, small pieces, -r 1", 200001, 333, 0, 10001, 1},
        {"by size, 3 pieces of 2 MiB, -r 3", 6 * (1 << 20) - 3, 65537, 0, 2 << 20, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir sourceDir;
        const std::string source = sourceDir / "datos í.bin";
        testfiles::Write(source, testfiles::Pattern(c.size, 31));
        CutRequest request(source, "", c.block, c.pieces > 0 ? c.pieces : kDefaultPieces);
        request.pieceSize = c.pieceSize;
        request.writeChecksumList = true;
        request.recoverySlices = c.recovery;
        const TempDir inLine;
        const TempDir beside;
        const auto afterIt = CutWithRecovery(inLine, source, request, Hashing::OnCallingThread);
        const auto besideIt = CutWithRecovery(beside, source, request, Hashing::OnThreads);
        std::vector<std::string> recoveryFiles;
        for (const auto& [name, bytes] : afterIt)
            if (name.size() > 5 && name.substr(name.size() - 5) == ".par2")
                recoveryFiles.push_back(name);
        ASSERT_EQ(recoveryFiles.size(), static_cast<std::size_t>(c.recovery) + 1);
        EXPECT_EQ(afterIt.size(), besideIt.size());
        for (const auto& [name, bytes] : afterIt) {
            const auto other = besideIt.find(name);
            ASSERT_TRUE(other != besideIt.end()) << name;
            EXPECT_TRUE(other->second == bytes) << name;
        }
#ifndef _WIN32
        const std::string index = "'datos í.bin.cut.par2'";
        const auto run = [&](const std::string& command) {
            const std::string line = "cd '" + beside.Dir() + "' && " + command + " >/dev/null 2>&1";
            const int status = std::system(line.c_str());
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        };
        ASSERT_EQ(run("par2 verify -q -t1 " + index), 0);
        // The first pieces lost, as many as the slices.
        std::vector<std::string> pieces;
        for (const auto& [name, bytes] : besideIt)
            if (name.find(".par2") == std::string::npos && name.find(".sha256") == std::string::npos &&
                name.find(".crc") == std::string::npos)
                pieces.push_back(name);
        for (std::int32_t lost = 0; lost < c.recovery; ++lost)
            platform::DeleteFileAt(beside / pieces[static_cast<std::size_t>(lost) * 2 % pieces.size()]);
        ASSERT_EQ(run("par2 repair -q -t1 " + index), 0);
        for (const std::string& piece : pieces)
            EXPECT_TRUE(testfiles::Read(beside / piece) == afterIt.at(piece)) << piece;
#endif
    }
}

#ifndef _WIN32
// The most memory that `work` takes in a child process beside what the
// process held before: its peak resident size less an idle child's, in MiB.
long PeakMibOfChild(const std::function<bool()>& work)
{
    const auto peakOf = [](const std::function<bool()>& job) {
        const pid_t child = fork();
        if (child == 0)
            _exit(job() ? 0 : 1);
        int status = 0;
        rusage usage{};
        EXPECT_EQ(wait4(child, &status, 0, &usage), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        return usage.ru_maxrss / 1024;  // KiB
    };
    return peakOf(work) - peakOf([] { return true; });
}

// The recovery data of a cut by size into many pieces takes a few MiB
// whatever their count (once, each piece took a MiB of its own while the
// data was computed): 160 pieces of a MiB with -r 1, on threads and on the
// calling thread, in well under the pieces' 160 MiB.
TEST(RecoveryAtTheCut, MemoryFlatInThePiecesCount)
{
    const TempDir dir;
    const std::string source = dir / "datos.bin";
    testfiles::MakeSparse(source, std::int64_t{160} << 20, {{0, "a"}, {std::int64_t{90} << 20, "b"}});
    for (const Hashing how : {Hashing::OnThreads, Hashing::OnCallingThread}) {
        SCOPED_TRACE(how == Hashing::OnThreads ? "beside" : "in line");
        const long mib = PeakMibOfChild([&] {
            CutRequest request(source, dir.Dir(), kDefaultBlockSize, kDefaultPieces);
            request.pieceSize = 1 << 20;
            request.writeChecksumList = true;
            request.recoverySlices = 1;
            request.hashing = how;
            RecordingMonitor monitor;
            monitor.recordCalls = false;
            return Cut(request, monitor).Done();
        });
        EXPECT_LT(mib, 64) << mib << " MiB";
        EXPECT_TRUE(testfiles::Exists(dir / "datos.bin.cut.vol0+1.par2"));
        EXPECT_TRUE(testfiles::Exists(dir / "datos.bin.160"));
    }
}
#endif

// The recovery data's threads beside the copy end and are joined on every
// way out: the end, a stop, a failure of the copy, the end of the session
// (EndEveryThreadBesideCopy, the program ending inside the copy); a stop or a
// failure leaves the earlier set, its recovery files included, as it was.
TEST(RecoveryAtTheCut, ItsThreadsEndOnEveryWayOut)
{
    const TempDir dir;
    const std::string source = dir / "datos.bin";
    const std::string bytes = testfiles::Pattern(4 << 20, 12);
    testfiles::Write(source, bytes);
    CutRequest request(source, dir.Dir(), kDefaultBlockSize, 4);
    request.writeChecksumList = true;
    request.recoverySlices = 2;
    request.hashing = Hashing::OnThreads;
    {
        RecordingMonitor monitor;
        monitor.recordCalls = false;
        ASSERT_TRUE(Cut(request, monitor).Done());
    }
    const int before = testfiles::ThreadCount();
    struct Case {
        const char* name;
        std::function<void()> act;  // at the pump of the second piece's copy
        bool done;
    };
    const Case cases[] = {
        {"to its end", [] {}, true},
        {"stopped", [] { StopRequested = true; }, false},
        {"the source shrinks", [&] { testfiles::Write(source, "short"); }, false},
        {"the session's end",
         [] {
             EndEveryThreadBesideCopy();
             StopRequested = true;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopRequested = false;
        testfiles::Write(source, bytes);
        const auto earlier = testfiles::FolderSnapshot(dir.Dir());
        RecordingMonitor monitor;
        monitor.recordCalls = false;
        ThreadCounts threads;
        // A pump a block: 5000-byte blocks, about 210 a piece.
        monitor.onPump = [&](int pump) {
            if (pump != 300)
                return;
            threads.during = testfiles::ThreadCount();
            c.act();
            if (std::string(c.name).find("session") != std::string::npos)
                threads.afterAct = testfiles::ThreadCount();
        };
        const Outcome outcome = Cut(request, monitor);
        StopRequested = false;
        EXPECT_EQ(outcome.Done(), c.done) << outcome.message;
        threads.ExpectBackTo(before, 3);  // the hashers and the adders
        if (!c.done) {
            auto after = testfiles::FolderSnapshot(dir.Dir());
            after.erase("datos.bin");
            auto expected = earlier;
            expected.erase("datos.bin");
            EXPECT_EQ(after, expected);
        }
        EXPECT_TRUE(testfiles::TemporaryFiles(dir.Dir()).empty());
    }
}

// The cut's recovery files are files of the set published with it: named
// after the list and before piece 1, which is named last; a re-cut with
// fewer recovery slices moves the earlier set's files aside, piece 1 first,
// and removes the volume it no longer writes.
TEST(RecoveryAtTheCut, PublishedWithThePiecesBeforePieceOne)
{
    TempDir dir;
    const std::string source = dir / "datos.bin";
    testfiles::Write(source, testfiles::Pattern(1000000, 2));
    CutRequest request(source, dir.Dir(), kDefaultBlockSize, 3);
    request.writeChecksumList = true;
    request.recoverySlices = 2;
    RecordingMonitor monitor;
    monitor.recordCalls = false;
    ASSERT_TRUE(Cut(request, monitor).Done());
    ASSERT_TRUE(testfiles::Exists(dir / "datos.bin.cut.vol1+1.par2"));

    std::vector<std::pair<Publication::Step, std::string>> steps;
    Publication::stepWatch = [&](Publication::Step step, const std::string& file) { steps.emplace_back(step, file); };
    request.recoverySlices = 1;
    const Outcome outcome = Cut(request, monitor);
    Publication::stepWatch = nullptr;
    ASSERT_TRUE(outcome.Done()) << outcome.message;
    std::vector<std::string> named;
    std::vector<std::string> aside;
    std::vector<std::string> deleted;
    for (const auto& [step, file] : steps)
        (step == Publication::Step::TookItsName  ? named
         : step == Publication::Step::MovedAside ? aside
                                                 : deleted)
            .push_back(ExtractFileName(file));
    const std::vector<std::string> expectedNames{
        "2datos.bin.cut", "3datos.bin.cut", "datos.bin.cut.sha256", "datos.bin.cut.par2", "datos.bin.cut.vol0+1.par2",
        "1datos.bin.cut"};
    EXPECT_EQ(named, expectedNames);
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(aside.front(), "1datos.bin.cut");
    std::sort(aside.begin(), aside.end());
    std::sort(deleted.begin(), deleted.end());
    const std::vector<std::string> earlier{"1datos.bin.cut",           "2datos.bin.cut",
                                           "3datos.bin.cut",           "datos.bin.cut.par2",
                                           "datos.bin.cut.sha256",     "datos.bin.cut.vol0+1.par2",
                                           "datos.bin.cut.vol1+1.par2"};
    EXPECT_EQ(aside, earlier);
    EXPECT_EQ(deleted, earlier);
    EXPECT_FALSE(testfiles::Exists(dir / "datos.bin.cut.vol1+1.par2"));
    EXPECT_TRUE(testfiles::TemporaryFiles(dir.Dir()).empty());
}

// What a set with a list loses, and what its restore must then do: the
// losses the folder shows alone (a piece missing, shorter or longer) are
// rebuilt in the one pass of the join, the progress bar's maximum the
// file's size; a piece present that is damaged too sends the restore the
// long way (checked, rebuilt, joined: three times the size), which rebuilds
// every damaged piece or refuses naming them all.
struct BesideCase {
    const char* what;
    std::int64_t size;
    std::int32_t pieces;     // an own set of this many pieces, or
    std::int64_t pieceSize;  // a numbered set cut by this size
    std::int32_t recovery;
    std::vector<std::int32_t> removed;  // piece numbers, from 1
    std::vector<std::int32_t> truncated;
    std::vector<std::int32_t> grown;
    std::vector<std::int32_t> flipped;
    std::vector<std::int32_t> damagedVolumes;  // recovery volumes whose slice gets a byte changed, from 0
    bool onePass;
    std::vector<std::int32_t> lost;  // rebuilt, or named in the refusal
    bool refused;
};

const BesideCase kBesideCases[] = {
    {"the last piece missing, two stripes a piece", 8600003, 2, 0, 1, {2}, {}, {}, {}, {}, true, {2}, false},
    {"the first piece missing", 2500000, 4, 0, 1, {1}, {}, {}, {}, {}, true, {1}, false},
    {"the last piece truncated", 2500000, 4, 0, 1, {}, {4}, {}, {}, {}, true, {4}, false},
    {"the first piece longer", 2500000, 4, 0, 1, {}, {}, {1}, {}, {}, true, {1}, false},
    {"two pieces missing, two recovery slices", 2500002, 4, 0, 2, {1, 4}, {}, {}, {}, {}, true, {1, 4}, false},
    {"numbered, the last slice missing (shorter than the slice)",
     2500000,
     0,
     700000,
     1,
     {4},
     {},
     {},
     {},
     {},
     true,
     {4},
     false},
    {"numbered, a middle slice missing", 2500001, 0, 700000, 1, {2}, {}, {}, {}, {}, true, {2}, false},
    {"one missing and one flipped, two recovery slices", 2500000, 4, 0, 2, {2}, {}, {}, {3}, {}, false, {2, 3}, false},
    {"one missing and one flipped, one recovery slice", 2500000, 4, 0, 1, {2}, {}, {}, {4}, {}, false, {2, 4}, true},
    {"numbered, one missing and one flipped, one recovery slice",
     2500000,
     0,
     700000,
     1,
     {4},
     {},
     {},
     {1},
     {},
     false,
     {1, 4},
     true},
    {"one missing, the first recovery slice damaged, another whole",
     2500000,
     4,
     0,
     2,
     {3},
     {},
     {},
     {},
     {0},
     false,
     {3},
     false},
    {"one missing, its only recovery slice damaged", 2500000, 4, 0, 1, {3}, {}, {}, {}, {0}, false, {3}, true},
};

// A set that `row` describes, cut from its source in `dir`: the source's bytes.
std::string CutBesideSet(const TempDir& dir, const BesideCase& row)
{
    const std::string source = dir / "datos.bin";
    testfiles::Write(source, testfiles::Pattern(static_cast<std::size_t>(row.size), 21));
    CutRequest cut(source, dir.Dir(), kDefaultBlockSize, row.pieces > 0 ? row.pieces : 2);
    cut.pieceSize = row.pieceSize;
    cut.writeChecksumList = true;
    cut.recoverySlices = row.recovery;
    RecordingMonitor cutting;
    cutting.recordCalls = false;
    EXPECT_TRUE(Cut(cut, cutting).Done());
    const std::string bytes = testfiles::Read(source);
    platform::DeleteFileAt(source);
    return bytes;
}

std::string BesidePieceName(const BesideCase& row, std::int32_t number)
{
    if (row.pieces > 0)
        return CutPieceName("datos.bin", number);
    const std::string digits = std::to_string(number);
    return "datos.bin." + std::string(3 - digits.size(), '0') + digits;
}

// The names in a folder with their sizes: what a restore must leave as it
// was in the pieces' folder (it opens nothing there for writing).
std::map<std::string, std::uintmax_t> NamesAndSizes(const TempDir& dir)
{
    std::map<std::string, std::uintmax_t> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Dir()))
        names[entry.path().filename().u8string()] = entry.file_size();
    return names;
}

void DamageBesideSet(const TempDir& dir, const BesideCase& row)
{
    const auto path = [&](std::int32_t number) { return dir / BesidePieceName(row, number); };
    for (const std::int32_t n : row.removed)
        platform::DeleteFileAt(path(n));
    for (const std::int32_t n : row.truncated) {
        const std::string bytes = testfiles::Read(path(n));
        testfiles::Write(path(n), bytes.substr(0, bytes.size() - 1001));
    }
    for (const std::int32_t n : row.grown)
        testfiles::Write(path(n), testfiles::Read(path(n)) + "more");
    for (const std::int32_t n : row.flipped) {
        std::string bytes = testfiles::Read(path(n));
        bytes[bytes.size() / 3] ^= 0x10;
        testfiles::Write(path(n), bytes);
    }
    // A byte of the slice's data, past the packets' headers at the start.
    // Both kinds of set name them after the source, as the cut does.
    const std::vector<std::string> names = RecoveryFileNames(OwnRecoveryStem("datos.bin"), row.recovery);
    for (const std::int32_t v : row.damagedVolumes) {
        const std::string volume = dir / names[static_cast<std::size_t>(v) + 1];
        std::string bytes = testfiles::Read(volume);
        ASSERT_GT(bytes.size(), 100000u) << volume;
        bytes[bytes.size() / 2] ^= 0x01;
        testfiles::Write(volume, bytes);
    }
}

TEST(RecoveryBesideTheJoin, RebuildsWhatTheFolderShowsInOnePassAndTheRestTheLongWay)
{
    for (const BesideCase& row : kBesideCases) {
        TempDir dir;
        const std::string original = CutBesideSet(dir, row);
        DamageBesideSet(dir, row);
        const auto pieces = NamesAndSizes(dir);
        std::vector<std::string> lost;
        for (const std::int32_t n : row.lost)
            lost.push_back(dir / BesidePieceName(row, n));
        // Any piece present is the one chosen.
        std::int32_t chosen = 1;
        while (std::find(row.removed.begin(), row.removed.end(), chosen) != row.removed.end())
            ++chosen;
        for (const Hashing hashing : {Hashing::OnCallingThread, Hashing::OnThreads}) {
            SCOPED_TRACE(std::string(row.what) + (hashing == Hashing::OnCallingThread ? ", in line" : ", beside"));
            TempDir out;
            testfiles::Write(out / "datos.bin", "an earlier file of the name");
            RestoreRequest request(dir / BesidePieceName(row, chosen), out.Dir());
            request.hashing = hashing;
            RecordingMonitor monitor;
            monitor.recordCalls = false;
            SetVerdict verdict;
            const Outcome outcome = Restore(request, monitor, &verdict);
            EXPECT_TRUE(testfiles::TemporaryFiles(out.Dir()).empty());
            EXPECT_EQ(monitor.progress.Max(), (row.onePass ? 1 : 3) * row.size);
            if (row.refused) {
                EXPECT_EQ(outcome.failure, Failure::Damaged) << outcome.message;
                EXPECT_EQ(outcome.lostPieces, lost);
                EXPECT_TRUE(verdict.IsRefused());
                EXPECT_EQ(verdict.lostPieces, lost);
                EXPECT_EQ(testfiles::Read(out / "datos.bin"), "an earlier file of the name");
                EXPECT_EQ(monitor.panels[1], "Error en archivos");
                continue;
            }
            ASSERT_TRUE(outcome.Done()) << outcome.message;
            EXPECT_EQ(outcome.rebuiltPieces, lost);
            EXPECT_TRUE(verdict.IsProven());
            EXPECT_EQ(verdict.proof, Proof::ChecksumList);
            EXPECT_EQ(verdict.rebuilt, lost);
            EXPECT_EQ(monitor.panels[1], "Restaurado con éxito");
            EXPECT_TRUE(testfiles::Read(out / "datos.bin") == original);
            EXPECT_EQ(NamesAndSizes(out).size(), 1u);
        }
        EXPECT_EQ(NamesAndSizes(dir), pieces) << row.what;
    }
}

// A stop while a lost piece is being rebuilt into the join: no temporary
// file left, the earlier file of the name as it was, the pieces untouched;
// the restore asked again then ends.
TEST(RecoveryBesideTheJoin, StoppedInsideTheRebuiltPieceLeavesTheEarlierFile)
{
    const BesideCase& row = kBesideCases[0];
    TempDir dir;
    TempDir out;
    const std::string original = CutBesideSet(dir, row);
    const std::int64_t first = static_cast<std::int64_t>(testfiles::Read(dir / CutPieceName("datos.bin", 1)).size());
    DamageBesideSet(dir, row);
    const auto pieces = NamesAndSizes(dir);
    testfiles::Write(out / "datos.bin", "an earlier file of the name");
    for (const Hashing hashing : {Hashing::OnCallingThread, Hashing::OnThreads}) {
        RestoreRequest request(dir / CutPieceName("datos.bin", 1), out.Dir());
        request.hashing = hashing;
        RecordingMonitor monitor;
        monitor.recordCalls = false;
        std::int64_t stoppedAt = 0;
        monitor.onPump = [&](int) {
            if (!StopRequested && monitor.progress.Position() > first) {
                stoppedAt = monitor.progress.Position();
                StopRequested = true;
            }
        };
        EXPECT_TRUE(Restore(request, monitor).Stopped());
        StopRequested = false;
        EXPECT_GT(stoppedAt, first);
        EXPECT_LT(stoppedAt, row.size);
        EXPECT_EQ(monitor.panels[1], "Proceso cancelado por el usuario");
        EXPECT_TRUE(testfiles::TemporaryFiles(out.Dir()).empty());
        EXPECT_EQ(testfiles::Read(out / "datos.bin"), "an earlier file of the name");
        EXPECT_EQ(NamesAndSizes(dir), pieces);
    }
    RecordingMonitor monitor;
    monitor.recordCalls = false;
    const Outcome outcome = Restore(RestoreRequest(dir / CutPieceName("datos.bin", 1), out.Dir()), monitor);
    ASSERT_TRUE(outcome.Done()) << outcome.message;
    EXPECT_TRUE(testfiles::Read(out / "datos.bin") == original);
}

#ifndef _WIN32
// Runs a shell command in `dir`; its exit code.
int RunIn(const TempDir& dir, const std::string& command)
{
    const std::string line = "cd '" + dir.Dir() + "' && " + command + " >par2.out 2>&1";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += " '" + name + "'";
    return text;
}

TEST(RecoveryWithPar2, OurFilesPassItsVerifyAndRepair)
{
    for (const Loss& loss : kLosses) {
        SCOPED_TRACE(loss.what);
        TempDir dir;
        const Pieces pieces = MakePieces(dir, loss.sizes);
        WriteOurs(dir, pieces, loss.recovery);
        ASSERT_EQ(RunIn(dir, "par2 verify -q -t1 'v í.bin.cut.par2'"), 0) << testfiles::Read(dir / "par2.out");
        Damage(dir, pieces, loss);
        EXPECT_NE(RunIn(dir, "par2 verify -q -t1 'v í.bin.cut.par2'"), 0);
        ASSERT_EQ(RunIn(dir, "par2 repair -q -t1 'v í.bin.cut.par2'"), 0) << testfiles::Read(dir / "par2.out");
        ExpectPieces(dir, pieces);
    }
}

TEST(RecoveryWithPar2, ItsFilesServeUs)
{
    // par2 create's own slicing: its default of many small slices (-r10),
    // one slice a piece (-s the largest piece, -c N), and small slices with
    // a count. Where its verify says the repair is possible (exit 1) we
    // rebuild the pieces; where it says it is not (exit 2), we say so too.
    // The pieces a tenth of the size, and par2 on one thread (its threads
    // spin on a busy machine).
    for (const std::string slicing : {"-r10", "-s", "-b300 -c40"}) {
        for (const Loss& loss : kLosses) {
            std::vector<std::size_t> sizes;
            for (const std::size_t size : loss.sizes)
                sizes.push_back(size / 10);
            const std::string options =
                slicing == "-s" ? "-s" + std::to_string((sizes.back() + 3) / 4 * 4) + " -c2" : slicing;
            SCOPED_TRACE(options + ", " + loss.what);
            TempDir dir;
            const Pieces pieces = MakePieces(dir, sizes);
            ASSERT_EQ(RunIn(dir, "par2 create -q -t1 " + options + " s.par2" + Quoted(pieces.names)), 0)
                << testfiles::Read(dir / "par2.out");
            std::vector<std::string> files;
            for (const auto& entry : std::filesystem::directory_iterator(dir.Dir()))
                if (entry.path().extension() == ".par2")
                    files.push_back(entry.path().u8string());
            Damage(dir, pieces, loss);
            const int verdict = RunIn(dir, "par2 verify -q -t1 s.par2");
            ASSERT_TRUE(verdict == 1 || verdict == 2) << verdict << testfiles::Read(dir / "par2.out");
            const par2::SetCheck check = RepairInPlace(dir, files);
            EXPECT_FALSE(check.Whole());
            EXPECT_EQ(check.Covered(), verdict == 1)
                << check.lostSlices << " slices lost, " << check.recoverySlices << " to rebuild them";
            if (check.Covered())
                ExpectPieces(dir, pieces);
        }
    }
}
#endif

}  // namespace
