// The ways a plain restore can join its pieces, timed in one process
// (native only): reading and writing 1 MiB blocks as the restore does, or
// the kernel's own copy between files (copy_file_range, what coreutils'
// cat uses), each with the output's room reserved first (fallocate, the
// file's size unchanged, as the restore reserves it) and without. Prints
// "seconds=<s>" on success.
//
//   join_ways read-write|copy-file-range reserved|unreserved OUTPUT PIECE...
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = 1 << 20;  // the console's restore block

bool Join(bool kernelCopy, bool reserve, const char* output, const std::vector<const char*>& pieces)
{
    const int out = ::open(output, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0)
        return false;
    off_t total = 0;
    for (const char* piece : pieces) {
        struct stat info;
        if (::stat(piece, &info) != 0)
            return false;
        total += info.st_size;
    }
    if (reserve)
        ::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, total);
    std::vector<char> block(kBlock);
    for (const char* piece : pieces) {
        const int in = ::open(piece, O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return false;
        ssize_t n;
        if (kernelCopy) {
            while ((n = ::copy_file_range(in, nullptr, out, nullptr, kBlock, 0)) > 0) {
            }
        } else {
            while ((n = ::read(in, block.data(), kBlock)) > 0)
                if (::write(out, block.data(), static_cast<std::size_t>(n)) != n)
                    return false;
        }
        ::close(in);
        if (n < 0)
            return false;
    }
    // As the restore closes a file it reserved room for: what is left past
    // the end is given back.
    struct stat info;
    if (reserve && (::fstat(out, &info) != 0 || ::ftruncate(out, info.st_size) != 0))
        return false;
    return ::close(out) == 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: join_ways read-write|copy-file-range reserved|unreserved OUTPUT PIECE...\n");
        return 2;
    }
    const std::vector<const char*> pieces(argv + 4, argv + argc);
    const auto start = std::chrono::steady_clock::now();
    if (!Join(std::strcmp(argv[1], "copy-file-range") == 0, std::strcmp(argv[2], "reserved") == 0, argv[3], pieces)) {
        std::perror("join_ways");
        return 1;
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("seconds=%.4f\n", seconds.count());
    return 0;
}
