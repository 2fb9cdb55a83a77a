// The size texts of the size fields.
#include "operations/size_texts.h"

#include "platform/conversions.h"

namespace {

// The MB of the size fields is 1,048,000 bytes, not 1,048,576: the figure
// users of the program know.
constexpr double kBytesPerShownMb = 1048000.0;

std::string KbText(double kilobytes)
{
    return FloatToStrF(kilobytes, 6, 6) + " KB";
}

std::string MbText(double megabytes)
{
    return FloatToStrF(megabytes, 4, 4) + " MB";
}

}  // namespace

std::string SetSizeKbText(std::int64_t totalBytes)
{
    return IntToStr(totalBytes / 1024) + " KB";
}

std::string SetSizeMbText(std::int64_t totalBytes)
{
    return MbText(static_cast<double>(totalBytes) / kBytesPerShownMb);
}

SizeTexts FileSizeTexts(std::int64_t bytes)
{
    const double s = static_cast<double>(bytes);
    return {KbText(s / 1024), MbText(s / kBytesPerShownMb)};
}

SizeTexts PieceSizeTexts(std::int64_t bytes, int count)
{
    const double s = static_cast<double>(bytes);
    return {KbText(s / 1024 / count), MbText(s / kBytesPerShownMb / count)};
}

SizeTexts RecountedPieceSizeTexts(const std::string& fileKbCaption, int count)
{
    // On purpose, and unlike PieceSizeTexts: the share starts from the KB
    // figure as rounded for display, and its MB text divides that by 1024,
    // not the bytes by 1,048,000. The page has always recomputed the share
    // this way, so the two disagree in the last digits: 1,000,000 bytes in 3
    // pieces show 0.3181 MB when the file is chosen but 0.3179 MB after a
    // change of the count; 1,500,000,000 bytes in 2 show 732422 KB when
    // chosen but 732420 KB after the count goes to 3 and back. Keep both.
    const std::string number = fileKbCaption.size() > 3 ? fileKbCaption.substr(0, fileKbCaption.size() - 3) : "";
    const double x = StrToFloat(number) / count;
    return {KbText(x), MbText(x / 1024)};
}
