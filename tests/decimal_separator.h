// Tests that run once with each decimal separator: the separator under test
// is set for the test and the user's is put back after it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/conversions.h"

class WithDecimalSeparator : public testing::TestWithParam<char> {
protected:
    void SetUp() override
    {
        saved_ = DecimalSeparator();
        SetDecimalSeparator(GetParam());
    }
    void TearDown() override { SetDecimalSeparator(saved_); }

    // A text written with "." as separator, in the separator under test.
    std::string Local(std::string text) const
    {
        for (char& c : text)
            if (c == '.')
                c = GetParam();
        return text;
    }

private:
    char saved_ = '.';
};
