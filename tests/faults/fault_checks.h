// What every fault test needs: small full disks, the files of a folder to
// compare before and after, and the checks that follow every fault (no
// handle left open, files closed, the engine still working).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>

#include "operations/cut.h"
#include "naming/naming.h"
#include "recording_monitor.h"
#include "operations/restore.h"
#include "test_files.h"

#ifndef _WIN32
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace faults {

using testfiles::HostPath;

// Every fault test starts and ends with no stop requested, whatever the
// test before it left.
class StopClearedTest : public testing::Test {
protected:
    void SetUp() override { StopRequested = false; }
    void TearDown() override { StopRequested = false; }
};

// tmpfs counts its size in pages.
constexpr std::uintmax_t kPage = 4096;

// A small disk of its own, that fills up for real: a tmpfs of `pages` pages,
// read-only when asked. Natively the test mounts it (which needs root);
// under Wine the program cannot mount, so faults_disks.sh has mounted it
// under FAULT_DISKS_DIR as `name` before the tests, with the same size.
class SmallDisk {
public:
    SmallDisk(const std::string& name, std::uintmax_t pages, bool readOnly = false) : pages_(pages)
    {
#ifdef _WIN32
        (void)readOnly;
        dir_ = HostPath(std::string(FAULT_DISKS_DIR) + "/" + name);
        std::error_code error;
        // With its final separator the folder is measured as its own volume.
        const auto space = std::filesystem::space(dir_ + "\\", error);
        if (error)
            reason_ = "no disk at " + dir_ + ": the faults_disks fixture mounts it, as root";
        else if (space.capacity != pages * kPage)
            reason_ = dir_ + " holds " + std::to_string(space.capacity) + " bytes, not a tmpfs of " +
                      std::to_string(pages) + " pages";
        Clear();
#else
        dir_ = scratch_ / name;
        std::filesystem::create_directory(dir_);
        const std::string options = "size=" + std::to_string(pages * kPage);
        if (::mount("tmpfs", dir_.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options.c_str()) == 0)
            mounted_ = true;
        else
            reason_ = "cannot mount a tmpfs at " + dir_ + " (" + std::strerror(errno) + "): it needs root";
#endif
    }
    ~SmallDisk()
    {
#ifdef _WIN32
        Clear();
#else
        // Detached even when a file on it was left open: a leak shows in
        // the test, not as a mount left behind.
        if (mounted_)
            ::umount2(dir_.c_str(), MNT_DETACH);
#endif
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Ok() const
    {
        return reason_.empty();
    }
    const std::string& Reason() const
    {
        return reason_;
    }
    const std::string& Dir() const
    {
        return dir_;
    }
    std::uintmax_t Bytes() const
    {
        return pages_ * kPage;
    }

private:
    // The fixture's disks outlive the test: each starts and ends empty.
    void Clear()
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(dir_, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

#ifndef _WIN32
    testfiles::TempDir scratch_;
    bool mounted_ = false;
#endif
    std::uintmax_t pages_;
    std::string dir_;
    std::string reason_;
};

// The plain files of a folder and their bytes.
using Files = std::map<std::filesystem::path, std::string>;

inline Files FilesIn(const std::string& dir)
{
    Files files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(testfiles::FsPath(dir), ignored)) {
        if (!entry.is_regular_file(ignored))
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// A file that the engine must have closed: deleting it succeeds at once
// (under Windows an open handle forbids it).
inline void ExpectClosedAndDelete(const std::string& path)
{
    std::error_code error;
    EXPECT_TRUE(std::filesystem::remove(std::filesystem::path(path), error)) << path << ": " << error.message();
}

// A cut and a restore that must succeed in the same process after a fault.
inline void ExpectEngineStillWorks()
{
    const testfiles::TempDir dir;
    const std::string source = testfiles::Pattern(5000, 7);
    testfiles::Write(dir / "next.bin", source);
    RecordingMonitor monitor;
    StopRequested = false;
    ASSERT_TRUE(Cut({dir / "next.bin", dir.Dir(), 700, 3}, monitor).Done());
    std::filesystem::remove(std::filesystem::path(dir / "next.bin"));
    ASSERT_TRUE(Restore({dir / "2next.bin.cut", dir.Dir()}, monitor).Done());
    EXPECT_EQ(testfiles::Read(dir / "next.bin"), source);
}

// Counts the open handles at its start and checks, at Check(), that the
// fault left none behind.
class HandleWatch {
public:
    HandleWatch() : handles_(testfiles::OpenHandleCount()) {}
    void Check() const { EXPECT_EQ(testfiles::OpenHandleCount(), handles_) << "a file was left open"; }

private:
    long handles_;
};

// A file that nothing can rename or delete for the length of a scope, as
// another program can make one at any moment: natively immutable (chattr +i,
// which renaming or deleting it fails with EPERM, and which no check short
// of trying tells), under Windows open in a handle that shares nothing.
// Release ends it early.
class PinnedFile {
public:
    explicit PinnedFile(const std::string& path)
    {
#ifdef _WIN32
        handle_ = CreateFileW(testfiles::FsPath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ok_ = handle_ != INVALID_HANDLE_VALUE;
#else
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ok_ = fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags_) == 0 && Set(flags_ | FS_IMMUTABLE_FL);
#endif
    }
    ~PinnedFile()
    {
        Release();
    }
    PinnedFile(const PinnedFile&) = delete;
    PinnedFile& operator=(const PinnedFile&) = delete;
    bool Ok() const
    {
        return ok_;
    }
    void Release()
    {
#ifdef _WIN32
        if (ok_)
            CloseHandle(handle_);
#else
        if (ok_)
            Set(flags_);  // chattr -i
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
#endif
        ok_ = false;
    }

private:
    bool ok_ = false;
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    bool Set(int flags)
    {
        return ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
    int fd_ = -1;
    int flags_ = 0;
#endif
};

}  // namespace faults

#define SKIP_WITHOUT(disk)                                                                                             \
    do {                                                                                                               \
        if (!(disk).Ok())                                                                                              \
            GTEST_SKIP() << (disk).Reason();                                                                           \
    } while (false)
