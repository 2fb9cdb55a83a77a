// The threads of the process counted around a run that acts at one of its
// pumps (a stop, a failure, the session's end), for the tests that every
// thread the run starts is ended and joined on every way out.
#pragma once

#include <gtest/gtest.h>

#include "test_files.h"

struct ThreadCounts {
    int during = 0;     // counted in the run, before its act
    int afterAct = -1;  // counted just after an act that ends the session; -1: none

    // At least `workers` threads more than `before` during the run, and
    // `before` again just after an act that ends the session and now.
    void ExpectBackTo(int before, int workers) const
    {
        EXPECT_GE(during, before + workers);
        if (afterAct >= 0) {
            EXPECT_EQ(afterAct, before);
        }
        EXPECT_EQ(testfiles::ThreadCount(), before);
    }
};
