// Another program's hold of a folder's lock, as a test stands in for it: the
// lock taken on a thread of its own (on Windows a thread that holds a lock
// takes it again, so the test's own thread cannot hold it against the code
// it runs), taken when this is made and held until LetGo or the end.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/platform.h"

class HeldFolderLock {
public:
    explicit HeldFolderLock(const std::string& dir)
        : holder_([this, dir] {
              std::optional<platform::FolderLock> lock = platform::FolderLock::Take(dir, 10000);
              std::unique_lock<std::mutex> hold(guard_);
              held_ = lock.has_value();
              tried_ = true;
              changed_.notify_all();
              changed_.wait(hold, [this] { return release_; });
          })
    {
        std::unique_lock<std::mutex> wait(guard_);
        changed_.wait(wait, [this] { return tried_; });
    }
    ~HeldFolderLock() { LetGo(); }
    HeldFolderLock(const HeldFolderLock&) = delete;
    HeldFolderLock& operator=(const HeldFolderLock&) = delete;

    // Whether the lock was taken (within 10 s).
    bool Held() const
    {
        const std::lock_guard<std::mutex> look(guard_);
        return held_;
    }

    // Lets the lock go and waits until its thread has ended; again, nothing.
    void LetGo()
    {
        {
            const std::lock_guard<std::mutex> let(guard_);
            release_ = true;
            changed_.notify_all();
        }
        if (holder_.joinable())
            holder_.join();
    }

private:
    mutable std::mutex guard_;
    std::condition_variable changed_;
    bool tried_ = false;
    bool held_ = false;
    bool release_ = false;
    std::thread holder_;  // last: started once the members above are made
};
