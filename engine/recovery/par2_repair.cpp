// Checking and rebuilding a recovery set's files.
#include "recovery/par2_repair.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>

#include "platform/errors.h"
#include "recovery/gf16.h"
#include "hashing/hashes.h"
#include "hashing/md5.h"
#include "operations/monitor.h"
#include "naming/naming.h"
#include "recovery/task_crew.h"

namespace par2 {
namespace {

// Finds which slices of a recovery set's files are lost, then computes them anew. CheckRecoverySet
// numbers the slices of all files in one row and has CheckFile compare each file on a crew of
// threads. RebuildFiles takes that result, lays out the same numbering, copies what the damaged
// files still hold, and solves a linear system over GF(2^16) stripe by stripe for the rest. Both
// must walk the files in the set's order, or a lost number would point at another slice.
constexpr std::size_t kBlock = 1 << 20;
// The part of each slice worked on in one pass, which bounds memory: k lost slices need at most k
// sums and k results of 1 MiB, beside the batch of present stripes.
constexpr std::size_t kStripe = 1 << 20;
// The present slices' stripes read at once before they are combined.
constexpr std::size_t kBatchBytes = 16 << 20;

// One file read through: its MD5, and each slice's checksums at its place.
void CheckFile(const RecoverySet& set, FileCheck& check, std::atomic<std::uint64_t>& done)
{
    const FileDescription& description = set.files[check.file];
    const std::uint64_t slices = set.SlicesOf(check.file);
    if (platform::KindOf(check.path) != platform::FileKind::Regular) {
        check.state = FileState::Missing;
        // All its slices count as lost. A missing file without slices adds none, and then its
        // state alone tells of it.
        for (std::uint64_t s = 0; s < slices; ++s)
            check.lost.push_back(check.firstSlice + s);
        return;
    }
    platform::ByteFile file = platform::ByteFile::OpenForReading(check.path);
    const std::uint64_t length = static_cast<std::uint64_t>(file.Size());
    std::vector<std::uint8_t> block(kBlock);
    Md5 whole;
    for (std::uint64_t s = 0; s < slices; ++s) {
        const std::uint64_t begin = s * set.sliceSize;
        // The last slice ends with the file: with slices of 1000 bytes and a length of 2500, the
        // third runs from 2000 to 2500 and lacks 500 bytes of padding.
        const std::uint64_t end = std::min(begin + set.sliceSize, description.length);
        // A file of one slice is hashed once: the slice's digest goes on
        // from the file's with the padding.
        const bool alone = slices == 1;
        Md5 md5;
        std::uint32_t crc = 0;
        bool complete = true;
        for (std::uint64_t at = begin; at < end;) {
            if (StopRequested)
                throw Stopped();
            // A read stops at the slice's end, so no block feeds the checksums of two slices. The
            // reads follow one another through the file, with no seek.
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, end - at));
            const std::size_t got = file.Read(block.data(), want);
            whole.Update(block.data(), got);
            if (!alone)
                md5.Update(block.data(), got);
            crc = Crc32(crc, block.data(), got);
            done += got;
            at += got;
            // A short read means the file ended before its described length.
            if (got < want) {
                complete = false;
                break;
            }
        }
        if (!complete) {
            // Moves the outer loop's own counter: this slice and those after it are lost. A file
            // of three slices cut off within the second loses the second and third.
            for (; s < slices; ++s)
                check.lost.push_back(check.firstSlice + s);
            break;
        }
        // Cloned before the padding is added, as the digest of the whole file must be taken
        // without it.
        if (alone)
            md5 = whole.Clone();
        // The last slice is checked zero-padded to the slice size.
        const std::uint64_t padding = begin + set.sliceSize - end;
        // The padding is 0 for a full slice. Digest and CRC must both take in the same number of
        // zeros.
        md5.UpdateZeros(padding);
        static const std::uint8_t zeros[4096] = {};
        for (std::uint64_t left = padding; left > 0;) {
            const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof zeros));
            crc = Crc32(crc, zeros, part);
            left -= part;
        }
        // Relies on the set holding one checksum for each slice of the file, which ReadRecoverySet
        // makes sure of.
        const SliceChecksum& expected = set.checksums[check.file][s];
        if (md5.Finish() != expected.md5 || crc != expected.crc)
            check.lost.push_back(check.firstSlice + s);
    }
    file.Close();
    // The length catches a file with bytes added at its end: each slice matches, yet the file is
    // damaged with nothing in its lost list.
    const bool whole_ = check.lost.empty() && length == description.length && whole.Finish() == description.whole;
    check.state = whole_ ? FileState::Whole : FileState::Damaged;
}

// Where input slice `number` lies: its file and its offset there.
struct SlicePlace {
    std::size_t file = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;  // of its data, the rest padding
};

}  // namespace

SetCheck CheckRecoverySet(const RecoverySet& set, const std::string& folder,
                          const std::function<void(std::uint64_t done, std::uint64_t all)>& poll)
{
    SetCheck check;
    std::uint64_t first = 0;
    std::uint64_t all = 0;
    // The list is filled before the crew starts, because the tasks hold references into it and
    // growth would move its entries.
    for (std::size_t f = 0; f < set.files.size(); ++f) {
        FileCheck file;
        file.file = f;
        file.path = JoinPath(folder, set.files[f].name);
        // With files of 3 and 2 slices, the first starts at number 0 and the second at 3.
        file.firstSlice = first;
        first += set.SlicesOf(f);
        all += set.files[f].length;
        check.files.push_back(file);
    }
    // The one counter the tasks share. Each task otherwise writes to its own FileCheck, so no lock
    // is needed.
    std::atomic<std::uint64_t> done{0};
    TaskCrew crew(TaskCrew::ThreadsWorthRunning(check.files.size()) + 1);
    crew.RunWhileWatching(
        check.files.size(), [&](std::size_t f) { CheckFile(set, check.files[f], done); },
        [&] { poll(done.load(), all); });
    // Added up after the crew's run, when the lists of lost slices no longer change.
    for (const FileCheck& file : check.files)
        check.lostSlices += file.lost.size();
    check.recoverySlices = set.recovery.size();
    return check;
}

void RebuildFiles(const RecoverySet& set, const SetCheck& check,
                  const std::function<platform::ByteFile(const FileCheck&)>& output,
                  const std::function<void(std::uint64_t done, std::uint64_t all)>& poll, bool proveEach)
{
    if (!check.Covered())
        throw RebuildError(RebuildProblem::NotCovered);
    // Indexed by slice number, in the order in which CheckRecoverySet gave out firstSlice.
    std::vector<SlicePlace> places;
    for (std::size_t f = 0; f < set.files.size(); ++f)
        for (std::uint64_t s = 0; s < set.SlicesOf(f); ++s) {
            const std::uint64_t offset = s * set.sliceSize;
            // The length is cut at the file's end, so padding is neither read from a file nor
            // written to one.
            places.push_back({f, offset, std::min(set.sliceSize, set.files[f].length - offset)});
        }
    std::vector<bool> isLost(places.size(), false);
    std::vector<std::uint64_t> lost;
    for (const FileCheck& file : check.files)
        for (const std::uint64_t number : file.lost) {
            isLost[number] = true;
            lost.push_back(number);
        }
    // The number of unknowns, and so of recovery slices used: k equations for k lost slices.
    const std::size_t k = lost.size();
    const std::vector<gf16::Word> constants = gf16::SliceConstants(places.size());

    // The outputs: each damaged or missing file, its present bytes copied
    // first. A file of one slice lost is written whole in order by the
    // rebuild, and hashed as it is written.
    std::map<std::size_t, platform::ByteFile> outputs;
    std::map<std::size_t, Md5> streamed;
    std::vector<std::uint8_t> block(kBlock);
    for (const FileCheck& file : check.files) {
        if (file.state == FileState::Whole)
            continue;
        platform::ByteFile out = output(file);
        // Its stripes come in rising order from offset 0, so it needs neither a copy nor a seek. A
        // one-slice file that only has bytes too many has lost nothing and is copied below.
        if (set.SlicesOf(file.file) == 1 && file.lost.size() == 1) {
            if (proveEach)
                streamed.emplace(file.file, Md5());
        } else if (file.state == FileState::Damaged) {
            platform::ByteFile in = platform::ByteFile::OpenForReading(file.path);
            // Counts down from the described length, so bytes past it are dropped. Bad slices are
            // copied as well and later written over by the rebuilt ones.
            std::uint64_t left = set.files[file.file].length;
            while (left > 0) {
                if (StopRequested)
                    throw Stopped();
                const std::size_t got =
                    in.Read(block.data(), static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, left)));
                // The old file is shorter than described; the slices past its end are written by
                // the rebuild.
                if (got == 0)
                    break;
                out.Write(block.data(), got);
                left -= got;
            }
            in.Close();
        }
        outputs.emplace(file.file, std::move(out));
    }

    // With nothing lost, the files copied above still go on to be closed and proved.
    if (k > 0) {
        const std::vector<RecoverySlice> used(set.recovery.begin(),
                                              set.recovery.begin() + static_cast<std::ptrdiff_t>(k));
        // Row j stands for a recovery slice, column l for a lost one; the entry is the lost
        // slice's constant raised to the recovery slice's exponent. Invert works in place, and
        // afterwards row l tells how to mix the sums into lost slice l.
        std::vector<gf16::Word> matrix(k * k);
        for (std::size_t j = 0; j < k; ++j)
            for (std::size_t l = 0; l < k; ++l)
                matrix[j * k + l] = gf16::Power(constants[lost[l]], used[j].exponent);
        if (!gf16::Invert(matrix, k))
            throw RebuildError(RebuildProblem::Unsolvable);

        // A slice size of 2.5 MiB gives a width of 1 MiB, batches of 16 and three stripes, the
        // last of 512 KiB. With slices of 4096 bytes the width is 4096 and there is one stripe.
        const std::size_t width = static_cast<std::size_t>(std::min<std::uint64_t>(kStripe, set.sliceSize));
        const std::size_t batch = std::max<std::size_t>(1, kBatchBytes / width);
        std::vector<std::vector<std::uint8_t>> sums(k, std::vector<std::uint8_t>(width));
        std::vector<std::vector<std::uint8_t>> rebuilt(k, std::vector<std::uint8_t>(width));
        std::vector<std::vector<std::uint8_t>> present(batch, std::vector<std::uint8_t>(width));
        std::vector<std::uint64_t> presentNumbers;
        std::map<std::size_t, platform::ByteFile> inputs;  // the files read, each opened once
        std::map<std::string, platform::ByteFile> volumes;
        TaskCrew crew(TaskCrew::ThreadsWorthRunning(k));
        const std::uint64_t stripes = (set.sliceSize + width - 1) / width;
        // Every stripe is solved by itself with the same inverse, since the arithmetic joins only
        // bytes at the same offset within the slices.
        for (std::uint64_t s = 0; s < stripes; ++s) {
            const std::uint64_t at = s * width;
            const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(width, set.sliceSize - at));
            // Each sum starts as its recovery slice's stripe.
            for (std::size_t j = 0; j < k; ++j) {
                // Several recovery slices may lie in one file, so it is opened once and kept open
                // over the stripes.
                auto volume = volumes.find(used[j].path);
                if (volume == volumes.end())
                    volume = volumes.emplace(used[j].path, platform::ByteFile::OpenForReading(used[j].path)).first;
                volume->second.SeekTo(static_cast<std::int64_t>(used[j].offset + at));
                if (volume->second.Read(sums[j].data(), size) != size)
                    throw RebuildError(RebuildProblem::Changed, used[j].path);
            }
            // ... to which every present slice's part is added.
            const auto combine = [&] {
                // One task for each sum: it writes to that sum alone and only reads the shared
                // stripes. Addition in this field is XOR, so adding a present slice's share takes
                // it out of the sum, and what remains comes from the lost slices.
                crew.Run(k, [&](std::size_t j) {
                    for (std::size_t b = 0; b < presentNumbers.size(); ++b)
                        gf16::MultiplyAdd(gf16::Power(constants[presentNumbers[b]], used[j].exponent),
                                          present[b].data(), sums[j].data(), size);
                });
                // Frees the buffers for the next batch, as the size of this list picks the buffer
                // to fill.
                presentNumbers.clear();
            };
            for (std::uint64_t number = 0; number < places.size(); ++number) {
                if (isLost[number])
                    continue;
                if (StopRequested)
                    throw Stopped();
                const SlicePlace& place = places[number];
                std::vector<std::uint8_t>& buffer = present[presentNumbers.size()];
                std::size_t got = 0;
                // A stripe wholly in the slice's padding needs no read and becomes zeros below.
                if (at < place.length) {
                    auto input = inputs.find(place.file);
                    if (input == inputs.end())
                        input =
                            inputs.emplace(place.file, platform::ByteFile::OpenForReading(check.files[place.file].path))
                                .first;
                    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size, place.length - at));
                    input->second.SeekTo(static_cast<std::int64_t>(place.offset + at));
                    got = input->second.Read(buffer.data(), want);
                    if (got != want)
                        throw RebuildError(RebuildProblem::Changed, check.files[place.file].path);
                }
                // Clears what an earlier slice left in the buffer behind the bytes read; otherwise
                // it would be computed with as data.
                std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(got), buffer.begin() + size, 0);
                presentNumbers.push_back(number);
                if (presentNumbers.size() == batch)
                    combine();
            }
            // The last batch is seldom full, and its slices must be in the sums before the inverse
            // is applied.
            if (!presentNumbers.empty())
                combine();
            // The lost slices' parts: the inverse's rows over the sums.
            crew.Run(k, [&](std::size_t l) {
                // MultiplyAdd adds to its target, so the last stripe's result has to go first.
                std::fill(rebuilt[l].begin(), rebuilt[l].begin() + size, 0);
                for (std::size_t j = 0; j < k; ++j)
                    gf16::MultiplyAdd(matrix[l * k + j], sums[j].data(), rebuilt[l].data(), size);
            });
            // Written one after another on the calling thread, since lost slices of one file share
            // its handle and position.
            for (std::size_t l = 0; l < k; ++l) {
                const SlicePlace& place = places[lost[l]];
                if (at >= place.length)
                    continue;
                platform::ByteFile& out = outputs.at(place.file);
                const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(size, place.length - at));
                // Found only for a one-slice file that is to be proved. Its writes run in order,
                // so they are hashed as they go and need no seek.
                const auto hash = streamed.find(place.file);
                if (hash != streamed.end())
                    hash->second.Update(rebuilt[l].data(), length);
                else
                    out.SeekTo(static_cast<std::int64_t>(place.offset + at));
                out.Write(rebuilt[l].data(), length);
            }
            // Progress is counted in stripes here, not in bytes as in CheckRecoverySet.
            poll(s + 1, stripes);
        }
        for (auto& [path, volume] : volumes)
            volume.Close();
        for (auto& [file, input] : inputs)
            input.Close();
    }

    // What was written is the file its description gives, or it fails.
    for (auto& [f, out] : outputs) {
        // Closed before the file is opened again by its path, so the proof reads what was written.
        out.Close();
        if (!proveEach)
            continue;
        const auto hash = streamed.find(f);
        if (hash != streamed.end()) {
            if (hash->second.Finish() != set.files[f].whole)
                throw RebuildError(RebuildProblem::Unlike, check.files[f].path);
            continue;
        }
        platform::ByteFile back = platform::ByteFile::OpenForReading(out.Path());
        Md5 md5;
        std::uint64_t length = 0;
        for (;;) {
            const std::size_t got = back.Read(block.data(), block.size());
            if (got == 0)
                break;
            md5.Update(block.data(), got);
            length += got;
        }
        back.Close();
        // A file of several slices is read back because its slices were not written in order, so
        // no running digest could be kept.
        if (length != set.files[f].length || md5.Finish() != set.files[f].whole)
            throw RebuildError(RebuildProblem::Unlike, check.files[f].path);
    }
}

}  // namespace par2
