// The start of the tests that drive talvador.exe from another process: the
// program's path comes first on the command line.
#include <gtest/gtest.h>

#include <cstdio>

#include "remote_window.h"
#include "test_files.h"

std::string remote::gProgram;

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH-TO-talvador.exe\n", argv[0]);
        return 2;
    }
    remote::gProgram = testfiles::HostPath(argv[1]);
    return RUN_ALL_TESTS();
}
