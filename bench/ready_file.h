// The file through which a prepared window tells bench/clicked.sh where to
// click: "X Y AWAY_X AWAY_Y", the button's centre and a point off the window,
// in screen coordinates. Written beside and renamed, so it appears whole.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

inline bool WriteReady(const std::string& ready, POINT button, POINT away)
{
    const std::string part = ready + ".part";
    FILE* file = std::fopen(part.c_str(), "w");
    if (!file)
        return false;
    std::fprintf(file, "%ld %ld %ld %ld\n", static_cast<long>(button.x), static_cast<long>(button.y),
                 static_cast<long>(away.x), static_cast<long>(away.y));
    std::fclose(file);
    return MoveFileExA(part.c_str(), ready.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}
