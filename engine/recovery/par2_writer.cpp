// The writer of recovery data: each file read 1 MiB at a time as it is
// written, hashed, and added into the volumes' files at the same offset;
// each volume's packet hashed as its data becomes final.
#include "recovery/par2_writer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "hashing/pass_hashing.h"
#include "platform/errors.h"
#include "recovery/gf16.h"
#include "hashing/hashes.h"
#include "recovery/par2_packets.h"

namespace par2 {
namespace {

// What is read, added and hashed at a time.
constexpr std::size_t kChunk = 1 << 20;
// The threads that hash the files, a file each at a time, and those that
// add them into the volumes, a few volumes each.
constexpr std::size_t kMostHashers = 4;
constexpr std::size_t kMostAdders = 4;
// A volume's recovery data follows its packet's header and exponent.
constexpr std::uint64_t kDataAt = 64 + 4;

const char kCreator[] = "Created by Talvador";

// The work was ended from outside: the thread leaves quietly.
struct Cancelled {};

void WriteText(platform::ByteFile& file, const std::string& text)
{
    file.Write(text.data(), text.size());
}

// Up to `count` bytes, fewer only at the end of the file.
std::size_t ReadUpTo(platform::ByteFile& file, std::uint8_t* buffer, std::size_t count)
{
    std::size_t got = 0;
    while (got < count) {
        const std::size_t r = file.Read(buffer + got, count - got);
        if (r == 0)
            break;
        got += r;
    }
    return got;
}

}  // namespace

std::optional<Md5Digest> FirstPartOf(platform::ByteFile& file, std::uint64_t length)
{
    std::vector<std::uint8_t> part(static_cast<std::size_t>(std::min<std::uint64_t>(length, kFirstPartSize)));
    if (ReadUpTo(file, part.data(), part.size()) != part.size())
        return std::nullopt;
    return Md5Of(part.data(), part.size());
}

class RecoveryWriter::Work : public ThreadsBesideCopy {
public:
    Work(std::vector<PieceOfSet> given, std::int32_t recoveryCount, bool beside,
         const std::function<platform::ByteFile(std::size_t)>& create)
        : beside_(beside)
    {
        std::uint64_t longest = 0;
        std::vector<Md5Digest> ids;
        for (PieceOfSet& piece : given) {
            longest = std::max(longest, piece.length);
            File file;
            file.id = FileIdOf(piece.firstPart, piece.length, piece.name);
            file.piece = std::move(piece);
            ids.push_back(file.id);
            files_.push_back(std::move(file));
        }
        sliceSize_ = std::max<std::uint64_t>(4, (longest + 3) / 4 * 4);
        // The main packet names the files in the order of their ids; the
        // slices, and with them the constants, follow that order.
        std::vector<std::size_t> sorted(files_.size());
        for (std::size_t i = 0; i < sorted.size(); ++i)
            sorted[i] = i;
        std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) { return IdBefore(ids[a], ids[b]); });
        std::vector<Md5Digest> sortedIds;
        for (const std::size_t i : sorted) {
            sortedIds.push_back(ids[i]);
            if (files_[i].piece.length > 0) {
                files_[i].slot = order_.size();
                order_.push_back(i);
            }
        }
        mainBody_ = MainBody(sliceSize_, sortedIds);
        setId_ = Md5Of(mainBody_.data(), mainBody_.size());
        const std::vector<gf16::Word> constants = gf16::SliceConstants(order_.size());
        for (std::int32_t e = 0; e < recoveryCount; ++e) {
            std::vector<gf16::Word> row;
            for (const gf16::Word c : constants)
                row.push_back(gf16::Power(c, static_cast<std::uint64_t>(e)));
            factors_.push_back(row);
        }
        for (std::size_t i = 0; i < files_.size(); ++i)
            if (files_[i].piece.length > 0)
                lastSlice_ = i;
        std::uint64_t chunks = 0;
        for (const File& file : files_)
            chunks += (file.piece.length + kChunk - 1) / kChunk;
        all_ = chunks * 2 + (sliceSize_ + kChunk - 1) / kChunk;

        index_ = create(0);
        for (std::int32_t e = 0; e < recoveryCount; ++e) {
            auto volume = std::make_unique<Volume>();
            volume->out = create(static_cast<std::size_t>(e) + 1);
            // The packet's header, its digest still unknown, and what that
            // digest covers before the data.
            std::string exponent;
            PutU32(exponent, static_cast<std::uint32_t>(e));
            WriteText(volume->out, Header(setId_, kRecoverySliceType, 4 + sliceSize_, Md5Digest{}) + exponent);
            volume->packet.Update(setId_.data(), setId_.size());
            volume->packet.Update(kRecoverySliceType.data(), kRecoverySliceType.size());
            volume->packet.Update(exponent.data(), exponent.size());
            volumes_.push_back(std::move(volume));
        }
        adders_ = beside_ ? std::min<std::size_t>(kMostAdders, volumes_.size()) : 1;
        if (!beside_)
            return;
        EnlistBesideCopy(*this);
        const std::size_t hashers = std::min(kMostHashers, files_.size());
        try {
            for (std::size_t h = 0; h < hashers; ++h)
                Start([this] { HashFiles(); });
            for (std::size_t a = 0; a < adders_; ++a)
                Start([this, a] { AddFiles(a); });
        } catch (...) {
            EndThreads();
            DismissBesideCopy(*this);
            throw;
        }
    }

    ~Work()
    {
        DismissBesideCopy(*this);
        EndThreads();
    }

    void EndFromOutside() override
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!failure_)
                failure_ = std::make_exception_ptr(std::runtime_error("recovery data ended before its cut"));
        }
        EndThreads();
    }

    void Written(std::size_t index, const std::string& path, std::uint64_t bytes)
    {
        File& file = files_[index];
        // The threads are told once a MiB more is there, and at the end.
        if (bytes < file.piece.length && bytes - file.told < kChunk)
            return;
        file.told = bytes;
        if (!beside_) {
            file.path = path;
            file.written = bytes;
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (failure_)
                std::rethrow_exception(failure_);
            file.path = path;
            file.written = bytes;
        }
        changed_.notify_all();
    }

    void Finish(const std::function<void(platform::ByteFile&)>& seal,
                const std::function<void(std::uint64_t, std::uint64_t)>& poll)
    {
        const std::function<void()> report = [&] { poll(std::min(done_.load(), all_), all_); };
        if (beside_) {
            std::unique_lock<std::mutex> lock(mutex_);
            while (running_ > 0 && !failure_) {
                changed_.wait_for(lock, std::chrono::milliseconds(100));
                lock.unlock();
                report();
                lock.lock();
            }
            if (failure_)
                std::rethrow_exception(failure_);
            lock.unlock();
            for (std::thread& thread : threads_)
                thread.join();
            threads_.clear();
        } else {
            poll_ = &report;
            std::vector<std::uint8_t> buffer(kChunk);
            for (std::size_t i = 0; i < files_.size(); ++i)
                HashFile(i, buffer);
            AddFiles(0);
            poll_ = nullptr;
        }

        // The packets every file holds.
        std::string critical = Packet(setId_, kMainType, mainBody_);
        std::vector<std::size_t> sorted = order_;
        for (std::size_t i = 0; i < files_.size(); ++i)
            if (files_[i].piece.length == 0)
                sorted.push_back(i);
        for (const std::size_t i : sorted) {
            const File& file = files_[i];
            FileDescription description;
            description.id = file.id;
            description.whole = file.whole;
            description.firstPart = file.piece.firstPart;
            description.length = file.piece.length;
            description.name = file.piece.name;
            critical += Packet(setId_, kFileDescriptionType, FileDescriptionBody(description));
            std::vector<SliceChecksum> slices;
            if (file.piece.length > 0)
                slices.push_back({file.slice, file.crc});
            critical += Packet(setId_, kSliceChecksumsType, SliceChecksumsBody(file.id, slices));
        }
        critical += Packet(setId_, kCreatorType, CreatorBody(kCreator));
        WriteText(index_, critical);
        seal(index_);
        for (auto& volume : volumes_) {
            volume->out.SeekTo(static_cast<std::int64_t>(kDataAt + sliceSize_));
            WriteText(volume->out, critical);
            volume->out.SeekTo(0);
            WriteText(volume->out, Header(setId_, kRecoverySliceType, 4 + sliceSize_, volume->packet.Finish()));
            seal(volume->out);
        }
    }

private:
    struct File {
        PieceOfSet piece;
        Md5Digest id{};
        std::size_t slot = 0;       // its slice's place among the slices
        std::string path;           // where it is read; under the lock when beside
        std::uint64_t written = 0;  // its bytes there; under the lock when beside
        std::uint64_t told = 0;     // the copy's own: the bytes it told of last
        // What its hasher computes.
        Md5Digest whole{};
        Md5Digest slice{};
        std::uint32_t crc = 0;
    };

    struct Volume {
        platform::ByteFile out;
        platform::ByteFile in;  // the same file, read back
        Md5 packet;
        std::uint64_t hashed = 0;  // the bytes of its data that the packet's digest has taken
    };

    void Start(std::function<void()> job)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++running_;
        }
        try {
            threads_.emplace_back([this, job = std::move(job)] { Run(job); });
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            --running_;
            throw;
        }
    }

    // A thread's work; its failure fails the writer and ends the others.
    void Run(const std::function<void()>& job)
    {
        try {
            job();
        } catch (const Cancelled&) {
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!failure_)
                failure_ = std::current_exception();
            cancelled_ = true;
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            --running_;
        }
        changed_.notify_all();
    }

    void EndThreads()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            cancelled_ = true;
        }
        changed_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
        threads_.clear();
    }

    // After each MiB: a report on the calling thread, a look for the end
    // beside it.
    void Tick()
    {
        ++done_;
        if (poll_)
            (*poll_)();
        else if (beside_) {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (cancelled_)
                throw Cancelled();
        }
    }

    // Waits until file `index` holds `bytes` bytes, or all of it; the bytes
    // it holds, and where.
    std::uint64_t WaitFor(std::size_t index, std::uint64_t bytes, std::string& path)
    {
        File& file = files_[index];
        if (!beside_) {
            path = file.path;
            return file.written;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return cancelled_ || file.written >= std::min(bytes, file.piece.length); });
        if (cancelled_)
            throw Cancelled();
        path = file.path;
        return file.written;
    }

    // Goes through file `index` as it is written, a MiB at a time; `take`
    // is given each part and its offset.
    void Follow(std::size_t index, const std::function<void(const std::uint8_t*, std::size_t, std::uint64_t)>& take,
                std::vector<std::uint8_t>& buffer)
    {
        const std::uint64_t length = files_[index].piece.length;
        platform::ByteFile file;
        for (std::uint64_t at = 0; at < length;) {
            std::string path;
            const std::uint64_t there = WaitFor(index, at + kChunk, path);
            if (!file.IsOpen())
                file = platform::ByteFile::OpenForReading(path);
            const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, there - at));
            if (ReadUpTo(file, buffer.data(), size) != size)
                throw FileChanged(FileChanged::Change::Size, file.Path());
            take(buffer.data(), size, at);
            at += size;
            Tick();
        }
    }

    // The hashers: the files in turn, each taken by one of them.
    void HashFiles()
    {
        std::vector<std::uint8_t> buffer(kChunk);
        for (;;) {
            std::size_t index = 0;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (nextToHash_ == files_.size())
                    return;
                index = nextToHash_++;
            }
            HashFile(index, buffer);
        }
    }

    // Hashes file `index`, read into `buffer` (of kChunk bytes).
    void HashFile(std::size_t index, std::vector<std::uint8_t>& buffer)
    {
        File& file = files_[index];
        Md5 whole;
        Md5 first;
        std::uint32_t crc = 0;
        Follow(
            index,
            [&](const std::uint8_t* data, std::size_t size, std::uint64_t at) {
                whole.Update(data, size);
                if (at < kFirstPartSize)
                    first.Update(data, static_cast<std::size_t>(std::min<std::uint64_t>(size, kFirstPartSize - at)));
                crc = Crc32(crc, data, size);
            },
            buffer);
        // The file's data is what was known of it before.
        if (first.Finish() != file.piece.firstPart)
            throw FileChanged(FileChanged::Change::Data, file.path);
        if (file.piece.length > 0) {
            // The slice: its data padded with zeros to the slice size.
            Md5 slice = whole.Clone();
            std::uint64_t padding = sliceSize_ - file.piece.length;
            slice.UpdateZeros(padding);
            std::fill(buffer.begin(), buffer.end(), 0);
            while (padding > 0) {
                const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(padding, buffer.size()));
                crc = Crc32(crc, buffer.data(), size);
                padding -= size;
            }
            file.slice = slice.Finish();
        }
        file.whole = whole.Finish();
        file.crc = crc;
    }

    // Adder `adder`'s volumes (every adders_-th): each file in turn added
    // into them as it is written; once the last file with a slice is added
    // at an offset, nothing more is added there, and the packet's digest
    // takes those bytes as they are written.
    void AddFiles(std::size_t adder)
    {
        std::vector<std::size_t> mine;
        for (std::size_t e = adder; e < volumes_.size(); e += adders_) {
            volumes_[e]->in = platform::ByteFile::OpenForReading(volumes_[e]->out.Path());
            mine.push_back(e);
        }
        if (mine.empty())
            return;
        std::vector<std::uint8_t> data(kChunk);
        std::vector<std::uint8_t> sum(kChunk);
        for (std::size_t i = 0; i < files_.size(); ++i) {
            if (files_[i].piece.length == 0)
                continue;
            Follow(
                i,
                [&](const std::uint8_t* part, std::size_t size, std::uint64_t at) {
                    // Whole 16-bit words: the slice's zeros after an odd end.
                    const std::size_t even = size + (size & 1);
                    if (even > size)
                        data[size] = 0;
                    for (const std::size_t e : mine) {
                        Volume& volume = *volumes_[e];
                        volume.in.SeekTo(static_cast<std::int64_t>(kDataAt + at));
                        const std::size_t got = ReadUpTo(volume.in, sum.data(), even);
                        std::fill(sum.begin() + static_cast<std::ptrdiff_t>(got),
                                  sum.begin() + static_cast<std::ptrdiff_t>(even), 0);
                        gf16::MultiplyAdd(factors_[e][files_[i].slot], part, sum.data(), even);
                        volume.out.SeekTo(static_cast<std::int64_t>(kDataAt + at));
                        volume.out.Write(sum.data(), even);
                        if (i == lastSlice_) {
                            volume.packet.Update(sum.data(), even);
                            volume.hashed = at + even;
                        }
                    }
                },
                data);
        }
        // What the last file does not reach: the earlier files' data, and
        // the slice's last zeros.
        for (const std::size_t e : mine) {
            Volume* volume = volumes_[e].get();
            volume->in.SeekTo(static_cast<std::int64_t>(kDataAt + volume->hashed));
            while (volume->hashed < sliceSize_) {
                const std::size_t size =
                    static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, sliceSize_ - volume->hashed));
                const std::size_t got = ReadUpTo(volume->in, sum.data(), size);
                if (got < size) {
                    std::fill(sum.begin() + static_cast<std::ptrdiff_t>(got),
                              sum.begin() + static_cast<std::ptrdiff_t>(size), 0);
                    volume->out.SeekTo(static_cast<std::int64_t>(kDataAt + volume->hashed + got));
                    volume->out.Write(sum.data() + got, size - got);
                }
                volume->packet.Update(sum.data(), size);
                volume->hashed += size;
                Tick();
            }
            volume->in.Close();
        }
    }

    const bool beside_;
    std::vector<File> files_;
    std::uint64_t sliceSize_ = 0;
    std::vector<std::size_t> order_;                // the files with a slice, in the slices' order
    std::size_t lastSlice_ = 0;                     // the last file with a slice, as they are written
    std::vector<std::vector<gf16::Word>> factors_;  // [volume][slot]
    Md5Digest setId_{};
    std::string mainBody_;
    platform::ByteFile index_;
    std::vector<std::unique_ptr<Volume>> volumes_;
    std::size_t adders_ = 1;
    std::uint64_t all_ = 0;
    std::atomic<std::uint64_t> done_{0};
    const std::function<void()>* poll_ = nullptr;  // on the calling thread only

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;  // a file written further, a thread ended, or the end
    std::size_t running_ = 0;
    std::size_t nextToHash_ = 0;
    bool cancelled_ = false;
    std::exception_ptr failure_;
};

RecoveryWriter::RecoveryWriter(std::vector<PieceOfSet> pieces, std::int32_t recoveryCount, bool beside,
                               const std::function<platform::ByteFile(std::size_t)>& create)
    : work_(std::make_unique<Work>(std::move(pieces), recoveryCount, beside, create))
{
}

RecoveryWriter::~RecoveryWriter() = default;

void RecoveryWriter::Written(std::size_t index, const std::string& path, std::uint64_t bytes)
{
    work_->Written(index, path, bytes);
}

void RecoveryWriter::Finish(const std::function<void(platform::ByteFile&)>& seal,
                            const std::function<void(std::uint64_t, std::uint64_t)>& poll)
{
    work_->Finish(seal, poll);
}

}  // namespace par2
