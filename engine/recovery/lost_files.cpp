// Lost files rebuilt stripe by stripe as they are read.
#include "recovery/lost_files.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "recovery/gf16.h"
#include "recovery/par2_repair.h"
#include "platform/platform.h"
#include "recovery/task_crew.h"

namespace par2 {
namespace {

// A stripe's share given to one thread is at least this long: below it the
// threads' hand-over costs more than the arithmetic it spreads.
constexpr std::size_t kLeastShare = 64 << 10;

// Where input slice `number` lies: its file and its offset there.
struct SlicePlace {
    std::size_t file = 0;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;  // of its data, the rest padding
};

// One thread's files and buffers: each file it reads opened once, its
// share of the sums and of the data read.
struct Hand {
    std::map<std::size_t, platform::ByteFile> inputs;
    std::map<std::string, platform::ByteFile> volumes;
    std::vector<std::vector<std::uint8_t>> sums;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> result;
};

// Reads `size` bytes at `at` of the file opened under `path` in `files`,
// opening it the first time; the bytes it gives.
template <typename Key>
std::size_t ReadAt(std::map<Key, platform::ByteFile>& files, const Key& key, const std::string& path, std::uint64_t at,
                   std::uint8_t* buffer, std::size_t size)
{
    auto found = files.find(key);
    if (found == files.end())
        found = files.emplace(key, platform::ByteFile::OpenForReading(path)).first;
    found->second.SeekTo(static_cast<std::int64_t>(at));
    std::size_t got = 0;
    while (got < size) {
        const std::size_t part = found->second.Read(buffer + got, size - got);
        if (part == 0)
            break;
        got += part;
    }
    return got;
}

}  // namespace

struct LostFiles::Work {
    const RecoverySet& set;
    std::vector<std::string> paths;
    std::vector<SlicePlace> places;
    std::vector<std::uint64_t> firstSlice;  // of each file
    std::vector<std::size_t> row;           // of each slice lost: its row in the inverse
    std::vector<std::uint64_t> present;     // the slices present
    std::vector<RecoverySlice> used;        // the recovery slices used, one a lost slice
    // coefficients[j][p]: present slice p's constant to the power of used[j]'s exponent.
    std::vector<std::vector<gf16::Word>> coefficients;
    std::vector<gf16::Word> inverse;  // k x k, row by row
    std::vector<Hand> hands;
    TaskCrew crew;

    Work(const RecoverySet& s, std::vector<std::string> p, std::size_t threads)
        : set(s), paths(std::move(p)), crew(threads)
    {
        hands.resize(threads);
    }

    // One thread's share: bytes [at, at + size) of the slices, `size` even,
    // at `at` inside slice row `l` (all within the slice size).
    void Share(Hand& hand, std::size_t l, std::uint64_t at, std::size_t size, std::uint8_t* out, std::size_t length)
    {
        const std::size_t k = used.size();
        hand.sums.resize(k);
        for (std::size_t j = 0; j < k; ++j) {
            std::vector<std::uint8_t>& sum = hand.sums[j];
            if (sum.size() < size)
                sum.resize(size);
            if (ReadAt(hand.volumes, used[j].path, used[j].path, used[j].offset + at, sum.data(), size) != size)
                throw RebuildError(RebuildProblem::Changed, used[j].path);
        }
        if (hand.data.size() < size)
            hand.data.resize(size);
        for (std::size_t p = 0; p < present.size(); ++p) {
            const SlicePlace& place = places[present[p]];
            if (at >= place.length)
                continue;  // padding: it adds nothing
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size, place.length - at));
            if (ReadAt(hand.inputs, place.file, paths[place.file], place.offset + at, hand.data.data(), want) != want)
                throw RebuildError(RebuildProblem::Changed, paths[place.file]);
            std::fill(hand.data.begin() + static_cast<std::ptrdiff_t>(want),
                      hand.data.begin() + static_cast<std::ptrdiff_t>(size), 0);
            for (std::size_t j = 0; j < k; ++j)
                gf16::MultiplyAdd(coefficients[j][p], hand.data.data(), hand.sums[j].data(), size);
        }
        if (hand.result.size() < size)
            hand.result.resize(size);
        std::fill(hand.result.begin(), hand.result.begin() + static_cast<std::ptrdiff_t>(size), 0);
        for (std::size_t j = 0; j < k; ++j)
            gf16::MultiplyAdd(inverse[l * k + j], hand.sums[j].data(), hand.result.data(), size);
        std::memcpy(out, hand.result.data(), length);
    }
};

LostFiles::LostFiles(const RecoverySet& set, std::vector<std::string> paths, const std::vector<bool>& lost,
                     std::size_t threads)
    : work_(std::make_unique<Work>(set, std::move(paths), std::max<std::size_t>(1, threads)))
{
    Work& work = *work_;
    for (std::size_t f = 0; f < set.files.size(); ++f) {
        work.firstSlice.push_back(work.places.size());
        for (std::uint64_t s = 0; s < set.SlicesOf(f); ++s) {
            const std::uint64_t offset = s * set.sliceSize;
            work.places.push_back({f, offset, std::min(set.sliceSize, set.files[f].length - offset)});
        }
    }
    std::vector<std::uint64_t> lostSlices;
    work.row.assign(work.places.size(), 0);
    for (std::uint64_t number = 0; number < work.places.size(); ++number) {
        if (lost[work.places[number].file]) {
            work.row[number] = lostSlices.size();
            lostSlices.push_back(number);
        } else {
            work.present.push_back(number);
        }
    }
    const std::size_t k = lostSlices.size();
    if (k > set.recovery.size())
        throw RebuildError(RebuildProblem::NotCovered);
    const std::vector<gf16::Word> constants = gf16::SliceConstants(work.places.size());
    work.used.assign(set.recovery.begin(), set.recovery.begin() + static_cast<std::ptrdiff_t>(k));
    work.inverse.resize(k * k);
    for (std::size_t j = 0; j < k; ++j)
        for (std::size_t l = 0; l < k; ++l)
            work.inverse[j * k + l] = gf16::Power(constants[lostSlices[l]], work.used[j].exponent);
    if (!gf16::Invert(work.inverse, k))
        throw RebuildError(RebuildProblem::Unsolvable);
    work.coefficients.resize(k);
    for (std::size_t j = 0; j < k; ++j)
        for (const std::uint64_t number : work.present)
            work.coefficients[j].push_back(gf16::Power(constants[number], work.used[j].exponent));
}

LostFiles::~LostFiles() = default;

void LostFiles::Fill(std::size_t file, std::uint64_t offset, char* out, std::size_t size)
{
    Work& work = *work_;
    const std::uint64_t sliceSize = work.set.sliceSize;
    while (size > 0) {
        // The part inside one slice: the same place in every other slice.
        const std::uint64_t slice = offset / sliceSize;
        const std::uint64_t at = offset % sliceSize;
        const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(size, sliceSize - at));
        const std::size_t l = work.row[work.firstSlice[file] + slice];
        // Shares of an even length (the field's words are two bytes), the
        // last one's padding inside the slice, whose size is a multiple of 4.
        const std::size_t shares =
            std::max<std::size_t>(1, std::min(work.hands.size(), (part + kLeastShare - 1) / kLeastShare));
        std::size_t share = (part + shares - 1) / shares;
        share += share % 2;
        auto* const bytes = reinterpret_cast<std::uint8_t*>(out);
        work.crew.Run(shares, [&](std::size_t h) {
            const std::size_t begin = h * share;
            if (begin >= part)
                return;
            const std::size_t length = std::min(share, part - begin);
            work.Share(work.hands[h], l, at + begin, length + length % 2, bytes + begin, length);
        });
        offset += part;
        out += part;
        size -= part;
    }
}

}  // namespace par2
