// Times the piece engine and a bare block-copy loop in one process, so that
// the program's start (under Wine about a tenth of a second) stays out of the
// figures. Prints "seconds=<s>" on success.
//
//   engine_bench cut SOURCE OUTDIR BLOCK        the cut into 3 pieces
//   engine_bench restore PIECE OUTDIR           the restore of PIECE's set, in the window's blocks
//   engine_bench copy SOURCE TARGET BLOCK       read/write loop, nothing else
//   engine_bench copy-pump SOURCE TARGET BLOCK  the same plus an event pump per block (Windows)
//   engine_bench copy-pump-window SOURCE TARGET BLOCK   the same with a window shown (Windows)
//   engine_bench copy-pump-window-hash SOURCE TARGET BLOCK   the same hashing every block twice with
//                                                      SHA-256, as a cut with its checksum list does (a
//                                                      piece's digest and the whole's)
//   engine_bench cut-list SOURCE OUTDIR BLOCK   the cut into 3 pieces with its checksum list
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "floor_pump.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "operations/cut.h"
#include "hashing/hashes.h"
#include "naming/naming.h"
#include "platform/platform.h"
#include "operations/restore.h"

namespace {

class SilentMonitor : public ProgressMonitor {
public:
    void SetStepText(const std::string&) override {}
    void SetMessageText(const std::string&) override {}
    void SetMemoryText(const std::string&) override {}
    std::uint64_t SampleFreeMemory() override { return 0; }
    void ShowFreeMemory(std::uint64_t) override {}
    void SetProgressMax(std::int64_t max) override { progress_.SetMax(max); }
    void SetProgressPosition(std::int64_t position) override { progress_.SetPosition(position); }
    std::int64_t GetProgressPosition() override { return progress_.Position(); }
    void PumpEvents() override {}

private:
    HeldProgress progress_;
};

// Two running digests of every block, or none.
class TwoDigests {
public:
    explicit TwoDigests(bool on)
    {
        if (on) {
            piece_.emplace();
            whole_.emplace();
        }
    }
    void Take(const void* data, std::size_t size)
    {
        if (piece_) {
            piece_->Update(data, size);
            whole_->Update(data, size);
        }
    }

private:
    std::optional<Sha256> piece_, whole_;
};

// The floor: the system calls that any block copy makes, and nothing else
// but the hashing asked for.
bool Copy(const char* source, const char* target, std::size_t block, bool pump, bool hash)
{
    std::vector<char> buffer(block);
    TwoDigests hashing(hash);
#ifdef _WIN32
    HANDLE in =
        CreateFileA(source, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    // A new file, as the engine creates its pieces: replacing one would
    // empty it first, which under Wine costs a flush of the whole file.
    HANDLE out =
        CreateFileA(target, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE)
        return false;
    DWORD got = 0, put = 0;
    while (ReadFile(in, buffer.data(), static_cast<DWORD>(block), &got, nullptr) && got > 0) {
        hashing.Take(buffer.data(), got);
        if (!WriteFile(out, buffer.data(), got, &put, nullptr) || put != got)
            return false;
        if (pump)
            Pump();
    }
    CloseHandle(in);
    CloseHandle(out);
#else
    (void)pump;
    const int in = ::open(source, O_RDONLY);
    const int out = ::open(target, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (in < 0 || out < 0)
        return false;
    ssize_t got;
    while ((got = ::read(in, buffer.data(), block)) > 0) {
        hashing.Take(buffer.data(), static_cast<std::size_t>(got));
        if (::write(out, buffer.data(), static_cast<std::size_t>(got)) != got)
            return false;
    }
    ::close(in);
    ::close(out);
#endif
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: engine_bench cut|restore|copy|copy-pump ...\n");
        return 2;
    }
    const std::string mode = argv[1];
    SilentMonitor monitor;
    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    if ((mode == "cut" || mode == "cut-list") && argc == 5) {
        CutRequest request(argv[2], argv[3], std::atoi(argv[4]), 3);
        request.writeChecksumList = mode == "cut-list";
        ok = Cut(request, monitor).Done();
    } else if (mode == "restore") {
        ok = Restore({argv[2], argv[3]}, monitor).Done();
    } else if (mode.rfind("copy", 0) == 0 && argc == 5) {
        const bool hash = mode == "copy-pump-window-hash";
#ifdef _WIN32
        // An ordinary top-level window: with one on the screen every pump
        // also serves the display connection.
        if (mode == "copy-pump-window" || hash) {
            HWND window = CreateWindowExA(0, "STATIC", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 530, 354,
                                          nullptr, nullptr, nullptr, nullptr);
            (void)window;
            Pump();
        }
#endif
        ok = Copy(argv[2], argv[3], static_cast<std::size_t>(std::atoi(argv[4])), mode != "copy", hash);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!ok) {
        std::fprintf(stderr, "engine_bench %s failed\n", mode.c_str());
        return 1;
    }
    std::printf("seconds=%.4f\n", elapsed.count());
    return 0;
}
