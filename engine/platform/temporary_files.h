// The temporary files that the platform layer made and that still wait to be
// moved to their names or deleted, kept for RemoveTemporaryFiles. Shared by
// both sides of the layer; the engine above it never sees this list.
#pragma once

#include <string>
#include <vector>

namespace platform::temporaries {

void Remember(const std::string& path);
void Forget(const std::string& path);
// Every path remembered, and the list emptied.
std::vector<std::string> TakeAll();

}  // namespace platform::temporaries
