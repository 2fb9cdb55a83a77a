// How the console program speaks: results on stdout, complaints on stderr
// as "talvador-cli: ..." (one line each), and its exit codes.
#pragma once

#include "console.h"

enum ExitCode : int {
    kExitDone = 0,
    kExitFailed = 1,
    kExitUsage = 2,
    // examinar: the set is joined whole as far as anything can tell, but
    // nothing it carries could show a lost last piece.
    kExitUnproven = 3,
    kExitStopped = 130,  // 128 + SIGINT, whatever stopped it
};

constexpr char kProgramName[] = "talvador-cli";

// One line on stdout.
void Say(const console::Text& line);
// One line on stderr, after the program's name.
void Complain(const console::Text& line);
// "talvador-cli: NAME: reason" on stderr.
void ComplainAbout(const std::string& name, const console::Text& reason);
