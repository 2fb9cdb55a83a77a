// The pass on threads: each job runs on a thread of its own, and the data
// reaches the threads through a ring of a few large buffers. The copy reads
// into the buffer it holds and hands that buffer on when it is full or when
// a piece ends. The copy waits only when every buffer is still being hashed.
// Each job goes through the buffers in order, and a buffer goes back to the
// copy once every job is done with it.
//
// This file also keeps the list of all work running on threads beside a
// copy, which EndEveryThreadBesideCopy ends.
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>

#include "hashing/pass_hashing_parts.h"

namespace {

// The ring holds a few MiB in all, whatever the size of the file. Each
// buffer is large enough that handing it on costs little next to hashing it.
constexpr std::size_t kBuffers = 4;
constexpr std::size_t kBufferSize = 1 << 20;

// The passes and the other work whose threads run beside a copy, for
// EndEveryThreadBesideCopy.
std::mutex g_besideMutex;
std::set<ThreadsBesideCopy*> g_beside;

class HashingBeside : public PassHashing, public ThreadsBesideCopy {
public:
    HashingBeside(std::vector<std::unique_ptr<DigestJob>> jobs, std::size_t largestBlock)
        : jobs_(std::move(jobs)), done_(jobs_.size(), 0)
    {
        for (Slot& slot : slots_)
            slot.data.resize(std::max(largestBlock, kBufferSize));
        // If the system cannot start a thread, the pass fails and the threads
        // already started are ended.
        try {
            for (std::size_t j = 0; j < jobs_.size(); ++j)
                threads_.emplace_back([this, j] { Work(j); });
        } catch (...) {
            EndThreads();
            throw;
        }
        EnlistBesideCopy(*this);
    }

    ~HashingBeside() override
    {
        DismissBesideCopy(*this);
        EndThreads();
    }

    char* BufferFor(std::size_t size) override
    {
        if (filling_ && Filling().size + size > Filling().data.size())
            HandOn();
        if (!filling_)
            Take();
        return Filling().data.data() + Filling().size;
    }

    void Add(std::size_t size) override
    {
        Filling().size += size;
        size_ += static_cast<std::int64_t>(size);
    }

    void EndPiece() override
    {
        if (!filling_)
            Take();
        Filling().endsPiece = true;
        HandOn();
    }

    std::optional<Sha256Digest> PieceDigest(std::size_t index) override
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (index < pieces_.size())
            return pieces_[index];
        return std::nullopt;
    }

    PassDigests Finish() override
    {
        if (!filling_)
            Take();
        Filling().last = true;
        HandOn();
        {
            std::unique_lock<std::mutex> lock(mutex_);
            returned_.wait(lock, [this] { return failure_ || Oldest() == handedOnCount_; });
            if (failure_)
                std::rethrow_exception(failure_);
        }
        JoinThreads();
        PassDigests digests;
        digests.pieces = pieces_;
        digests.size = size_;
        for (const auto& job : jobs_)
            job->Finish(digests);
        return digests;
    }

    // Ends the threads from outside the copy; the copy's next call raises.
    void EndFromOutside() override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!failure_)
            failure_ = std::make_exception_ptr(std::runtime_error("hashing ended before its pass"));
        lock.unlock();
        returned_.notify_all();
        EndThreads();
    }

private:
    struct Slot {
        std::vector<char> data;
        std::size_t size = 0;
        bool endsPiece = false;
        bool last = false;
    };

    Slot& Filling() { return slots_[handedOnCount_ % kBuffers]; }

    // The number of buffers that every job is done with. Called with the
    // lock held.
    std::uint64_t Oldest() const
    {
        return done_.empty() ? handedOnCount_ : *std::min_element(done_.begin(), done_.end());
    }

    // Waits until every job is done with the next buffer of the ring and
    // gives it to the copy. Throws the error of a job that failed.
    void Take()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        returned_.wait(lock, [this] { return failure_ || handedOnCount_ - Oldest() < kBuffers; });
        if (failure_)
            std::rethrow_exception(failure_);
        Slot& slot = Filling();
        slot.size = 0;
        slot.endsPiece = false;
        slot.last = false;
        filling_ = true;
    }

    // Tells every thread to end once it is done with the buffer it is
    // hashing, and joins them.
    void EndThreads()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            cancelled_ = true;
        }
        handedOn_.notify_all();
        JoinThreads();
    }

    void JoinThreads()
    {
        for (std::thread& thread : threads_)
            thread.join();
        threads_.clear();
    }

    void HandOn()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++handedOnCount_;
            filling_ = false;
        }
        handedOn_.notify_all();
    }

    // The thread of job j: it hashes every buffer in turn, until the last
    // buffer or until the threads are told to end.
    void Work(std::size_t j)
    {
        DigestJob& job = *jobs_[j];
        for (std::uint64_t next = 0;; ++next) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                handedOn_.wait(lock, [&] { return cancelled_ || handedOnCount_ > next; });
                if (cancelled_)
                    return;
            }
            // The copy leaves a buffer alone until every job is done with it.
            const Slot& slot = slots_[next % kBuffers];
            std::optional<Sha256Digest> piece;
            try {
                job.Take(slot.data.data(), slot.size);
                if (slot.endsPiece)
                    piece = job.EndPiece();
            } catch (...) {
                {
                    const std::lock_guard<std::mutex> lock(mutex_);
                    failure_ = std::current_exception();
                    cancelled_ = true;
                }
                handedOn_.notify_all();
                returned_.notify_all();
                return;
            }
            const bool last = slot.last;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                if (piece)
                    pieces_.push_back(*piece);
                done_[j] = next + 1;
            }
            returned_.notify_all();
            if (last)
                return;
        }
    }

    std::vector<std::unique_ptr<DigestJob>> jobs_;
    Slot slots_[kBuffers];
    std::vector<std::thread> threads_;
    // Used by the copy's thread only: whether the copy holds the buffer
    // after those handed on, and the number of bytes given.
    bool filling_ = false;
    std::int64_t size_ = 0;

    std::mutex mutex_;
    std::condition_variable handedOn_;  // tells the jobs of a new buffer, or that they must end
    std::condition_variable returned_;  // tells the copy of a buffer done with, or of a failure
    std::uint64_t handedOnCount_ = 0;
    std::vector<std::uint64_t> done_;  // for each job, the number of buffers it is done with
    std::vector<Sha256Digest> pieces_;
    std::exception_ptr failure_;
    bool cancelled_ = false;
};

}  // namespace

void EndEveryThreadBesideCopy()
{
    const std::lock_guard<std::mutex> lock(g_besideMutex);
    for (ThreadsBesideCopy* work : g_beside)
        work->EndFromOutside();
    g_beside.clear();
}

void EnlistBesideCopy(ThreadsBesideCopy& work)
{
    const std::lock_guard<std::mutex> lock(g_besideMutex);
    g_beside.insert(&work);
}

void DismissBesideCopy(ThreadsBesideCopy& work)
{
    const std::lock_guard<std::mutex> lock(g_besideMutex);
    g_beside.erase(&work);
}

std::unique_ptr<PassHashing> MakeHashingBeside(std::vector<std::unique_ptr<DigestJob>> jobs, std::size_t largestBlock)
{
    return std::make_unique<HashingBeside>(std::move(jobs), largestBlock);
}
