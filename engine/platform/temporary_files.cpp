// The list of the temporary files still to be named or deleted, and the
// scheme of their names.
#include "platform/temporary_files.h"

#include <algorithm>
#include <string>
#include <mutex>

#include "platform/platform.h"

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

namespace platform {

namespace {

constexpr const char* kTemporaryPrefix = "talvador-";

// The decimal number at the start of `text`, of at most `limit`, and where
// it ends; nothing without a digit, with a leading zero or past the limit.
std::optional<std::pair<std::uint64_t, std::size_t>> DecimalAt(const std::string& text, std::size_t at,
                                                               std::uint64_t limit)
{
    std::uint64_t value = 0;
    std::size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
        value = value * 10 + static_cast<std::uint64_t>(text[end] - '0');
        if (value > limit)
            return std::nullopt;
        ++end;
    }
    if (end == at || (text[at] == '0' && end - at > 1))
        return std::nullopt;
    return std::make_pair(value, end);
}

}  // namespace

std::string TemporaryName(std::uint32_t process, std::uint64_t serial, const char* extension)
{
    return kTemporaryPrefix + std::to_string(process) + "-" + std::to_string(serial) + "." + extension;
}

std::optional<std::uint32_t> TemporaryNameProcess(const std::string& name)
{
    const std::string prefix = kTemporaryPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const auto process = DecimalAt(name, prefix.size(), 0xFFFFFFFFu);
    if (!process || process->second >= name.size() || name[process->second] != '-')
        return std::nullopt;
    const auto serial = DecimalAt(name, process->second + 1, ~std::uint64_t{0} / 10 - 9);
    if (!serial || name.compare(serial->second, std::string::npos, ".tmp") != 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(process->first);
}

}  // namespace platform
