// Integers and the general number format, with both decimal separators.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/conversions.h"
#include "decimal_separator.h"
#include "platform/errors.h"

namespace {

// The empty subclass gives these tests a suite name of their own, which each TEST_P here and the
// instantiation further down must share.
class WithSeparator : public WithDecimalSeparator {};

// Both counts go to FloatToStrF in this order. In the rows precision limits the significant
// digits, while digits pads the exponent: 2 writes E02, 4 writes E0004, and 6 or 7 leave it
// unpadded, as in E6.
struct FloatRow {
    double value;
    int precision, digits;
    const char* text;  // with "." for the separator
};

TEST_P(WithSeparator, GeneralNumberFormat)
{
    // Rounding comes before the choice of notation: 9999.5 at precision 4 carries to 10000, whose
    // five integer digits no longer fit, so the text is 1E0004. Rows that divide 976.563 or
    // 1.46484e6 start from an already rounded value, which is why 1.46484e6 / 2 gives 732420 where
    // the unrounded size gives 732422.
    const FloatRow rows[] = {
        // The number format's own examples.
        {976.5625, 6, 6, "976.563"},
        {1464843.75, 6, 6, "1.46484E6"},
        {0.0009765625, 6, 6, "0.000976563"},
        {1431.297, 4, 4, "1431"},
        {0.00000095419847, 4, 4, "9.542E-0007"},
        // The survey's set sizes: 3,000,000, 1,048,000, 1,023 and 10 bytes.
        {3000000 / 1048000.0, 4, 4, "2.863"},
        {1048000 / 1048000.0, 4, 4, "1"},
        {1023 / 1048000.0, 4, 4, "0.0009761"},
        {10 / 1048000.0, 4, 4, "9.542E-0006"},
        {0, 4, 4, "0"},
        // The cut page's sizes of 1,000,000, 1 and 1,500,000,000 bytes.
        {1000000 / 1024.0, 6, 6, "976.563"},
        {1000000 / 1048000.0, 4, 4, "0.9542"},
        {1000000 / 1024.0 / 2, 6, 6, "488.281"},
        {1000000 / 1048000.0 / 2, 4, 4, "0.4771"},
        {976.563 / 3, 6, 6, "325.521"},
        {976.563 / 3 / 1024, 4, 4, "0.3179"},
        {1000000 / 1048000.0 / 3, 4, 4, "0.3181"},
        {1 / 1024.0, 6, 6, "0.000976563"},
        {1 / 1048000.0, 4, 4, "9.542E-0007"},
        {1500000000 / 1024.0, 6, 6, "1.46484E6"},
        {1500000000 / 1048000.0, 4, 4, "1431"},
        {1500000000 / 1024.0 / 2, 6, 6, "732422"},
        {1500000000 / 1048000.0 / 2, 4, 4, "715.6"},
        {1.46484e6 / 2, 6, 6, "732420"},
        {1.46484e6 / 2 / 1024, 4, 4, "715.3"},
        // Rounding half away from zero on the exact expansion, and carries.
        {0.125, 2, 2, "0.13"},
        {2.5, 1, 1, "3"},
        {9999.5, 4, 4, "1E0004"},
        {99999.5, 6, 6, "99999.5"},
        {0.0001, 4, 4, "0.0001"},
        {123456789, 6, 7, "1.23457E8"},
        {100, 2, 2, "1E02"},
        {100, 3, 3, "100"},
    };
    for (const FloatRow& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(FloatToStrF(row.value, row.precision, row.digits), Local(row.text));
    }
}

// Reading back does not restore what rounding dropped: 1464843.75 is written as 1.46484E6 and
// reads as 1464840.
TEST_P(WithSeparator, StrToFloatReadsWhatTheFormatWrites)
{
    EXPECT_DOUBLE_EQ(StrToFloat(Local("976.563")), 976.563);
    EXPECT_DOUBLE_EQ(StrToFloat(Local("1.46484E6")), 1464840.0);
    EXPECT_DOUBLE_EQ(StrToFloat(Local("9.542E-0007")), 9.542e-7);
    EXPECT_DOUBLE_EQ(StrToFloat("1431"), 1431.0);
    EXPECT_DOUBLE_EQ(StrToFloat(Local("-0.5")), -0.5);
    const char other = GetParam() == '.' ? ',' : '.';
    // Each string is taken by value so that its points can become the separator in force. With a
    // comma, "1.2.3" is tried as "1,2,3", so it must fail for its second separator and not for a
    // foreign one.
    for (std::string bad : {"", "KB", "1.2.3", "1E", "E5", "1 ", " 1", "0x10", "1e5x", "."}) {
        for (char& c : bad)
            if (c == '.')
                c = GetParam();
        SCOPED_TRACE(bad);
        EXPECT_THROW(StrToFloat(bad), ConversionError);
    }
    // The separator not in force is refused even in an otherwise valid number. The explicit
    // std::string matters, since a literal plus a char would be pointer arithmetic.
    EXPECT_THROW(StrToFloat(std::string("976") + other + "5"), ConversionError);
}

INSTANTIATE_TEST_SUITE_P(Separators, WithSeparator, testing::Values('.', ','));

TEST(Integers, WriteAndRead)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-12), "-12");
    EXPECT_EQ(IntToStr(4194303), "4194303");
    EXPECT_EQ(StrToInt("2929"), 2929);
    EXPECT_EQ(StrToInt("-5"), -5);
    EXPECT_EQ(StrToInt("+7"), 7);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    EXPECT_EQ(StrToInt64("5242880"), 5242880);
    // 2147483648 is one past the largest 32-bit value accepted above, so overflow must throw
    // rather than wrap.
    for (const char* bad : {"", "-", "+", "12a", "1.5", " 1", "2147483648", "--1", "+-1", "abc"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(StrToInt(bad), ConversionError);
    }
}

}  // namespace

// Sizes as the console's -t and the cut page's size box take them.
TEST(Conversions, SizesWithAUnitArePowersOf1024)
{
    // 25M is 25 * 1048576 = 26214400. 8589934591G is 2^63 - 2^30 and still fits; one more G makes
    // 2^63, which must give nullopt. Bad text also gives nullopt instead of throwing, and "0"
    // stays a real value, distinct from it.
    const struct {
        const char* text;
        std::optional<std::int64_t> bytes;
    } cases[] = {
        {"4096", 4096},
        {"25M", 26214400},
        {"25m", 26214400},
        {"7k", 7168},
        {"4G", 4294967296},
        {"0", 0},
        {"8589934591G", 9223372035781033984},
        {"8589934592G", std::nullopt},
        {"9223372036854775807", 9223372036854775807},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"K", std::nullopt},
        {"25MB", std::nullopt},
        {"25 M", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"2.5G", std::nullopt},
        {"fat32", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToSizeWithUnit(c.text), c.bytes);
    }
}
