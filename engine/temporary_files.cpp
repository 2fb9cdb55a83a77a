// The list of the temporary files still to be named or deleted.
#include "temporary_files.h"

#include <algorithm>
#include <mutex>

namespace platform::temporaries {

namespace {

// Read by the thread that ends the program at once (a console's control
// handler) while the engine's thread adds and drops names.
std::mutex guard;
std::vector<std::string> paths;

}  // namespace

void Remember(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(guard);
    paths.push_back(path);
}

void Forget(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(guard);
    paths.erase(std::remove(paths.begin(), paths.end(), path), paths.end());
}

std::vector<std::string> TakeAll()
{
    const std::lock_guard<std::mutex> lock(guard);
    std::vector<std::string> all;
    all.swap(paths);
    return all;
}

}  // namespace platform::temporaries
