// The size texts of the size fields, with either decimal separator: the cut
// page's file and piece sizes (the piece size both when a file is chosen and
// when the count changes) and the restore page's set size.
#include <gtest/gtest.h>

#include "platform/conversions.h"
#include "decimal_separator.h"
#include "platform/errors.h"
#include "operations/size_texts.h"

namespace {

class SizeTextsTest : public WithDecimalSeparator {
protected:
    // Written with "." and compared with the separator in use.
    void Expect(const SizeTexts& shown, const char* kb, const char* mb) const
    {
        EXPECT_EQ(shown.kb, Local(kb));
        EXPECT_EQ(shown.mb, Local(mb));
    }
};

struct ChosenRow {
    std::int64_t bytes;
    int count;
    const char *fileKb, *fileMb, *pieceKb, *pieceMb;
};

TEST_P(SizeTextsTest, FileAndPieceSizesWhenAFileIsChosen)
{
    const ChosenRow rows[] = {
        {1000000, 2, "976.563 KB", "0.9542 MB", "488.281 KB", "0.4771 MB"},
        {1000000, 3, "976.563 KB", "0.9542 MB", "325.521 KB", "0.3181 MB"},
        {1, 2, "0.000976563 KB", "9.542E-0007 MB", "0.000488281 KB", "4.771E-0007 MB"},
        {1500000000, 2, "1.46484E6 KB", "1431 MB", "732422 KB", "715.6 MB"},
        // Past 2^31 and 2^32: the same formulas on the 64-bit size.
        {2147483648, 2, "2.09715E6 KB", "2049 MB", "1.04858E6 KB", "1025 MB"},
        {4296015877, 9, "4.19533E6 KB", "4099 MB", "466148 KB", "455.5 MB"},
        {5000000000, 2, "4.88281E6 KB", "4771 MB", "2.44141E6 KB", "2385 MB"},
        {0, 2, "0 KB", "0 MB", "0 KB", "0 MB"},
    };
    for (const ChosenRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.bytes) + " bytes in " + std::to_string(row.count));
        Expect(FileSizeTexts(row.bytes), row.fileKb, row.fileMb);
        Expect(PieceSizeTexts(row.bytes, row.count), row.pieceKb, row.pieceMb);
    }
}

struct RecountRow {
    const char* fileKb;
    int count;
    const char *pieceKb, *pieceMb;
};

TEST_P(SizeTextsTest, PieceSizeAfterACountChangeStartsFromTheRoundedKbText)
{
    // Not what PieceSizeTexts shows for the same file: 0.3179 against
    // 0.3181 MB, 0.4768 against 0.4771, 732420 against 732422 KB.
    const RecountRow rows[] = {
        {"976.563 KB", 3, "325.521 KB", "0.3179 MB"}, {"976.563 KB", 2, "488.281 KB", "0.4768 MB"},
        {"1.46484E6 KB", 3, "488280 KB", "476.8 MB"}, {"1.46484E6 KB", 2, "732420 KB", "715.3 MB"},
        {"2.09715E6 KB", 3, "699050 KB", "682.7 MB"},
    };
    for (const RecountRow& row : rows) {
        SCOPED_TRACE(std::string(row.fileKb) + " in " + std::to_string(row.count));
        Expect(RecountedPieceSizeTexts(Local(row.fileKb), row.count), row.pieceKb, row.pieceMb);
    }
    EXPECT_THROW(RecountedPieceSizeTexts(" KB", 2), ConversionError);
    EXPECT_THROW(RecountedPieceSizeTexts("12x KB", 2), ConversionError);
}

TEST_P(SizeTextsTest, SetSizeInWholeKilobytesAndMegabytes)
{
    const struct {
        std::int64_t bytes;
        const char *kb, *mb;
    } rows[] = {
        {3000000, "2929 KB", "2.863 MB"},
        {1048000, "1023 KB", "1 MB"},
        {1023, "0 KB", "0.0009761 MB"},
        {5000000000, "4882812 KB", "4771 MB"},
        {15000000000, "14648437 KB", "1.431E0004 MB"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(SetSizeKbText(row.bytes), row.kb);
        EXPECT_EQ(SetSizeMbText(row.bytes), Local(row.mb));
    }
}

INSTANTIATE_TEST_SUITE_P(Separators, SizeTextsTest, testing::Values('.', ','),
                         [](const testing::TestParamInfo<char>& info) {
                             return info.param == '.' ? std::string("Point") : std::string("Comma");
                         });

}  // namespace
