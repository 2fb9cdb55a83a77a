// Reading a ".crc" file.
#include "sets/crc_file.h"

#include <charconv>
#include <cstdio>

#include "platform/conversions.h"
#include "naming/naming.h"
#include "sets/text_lines.h"

namespace {

[[noreturn]] void Malformed(CheckFileFault fault, std::int64_t line = 0, const std::string& value = "")
{
    throw CrcFileError(CheckFileProblem{fault, line, value});
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, and
// back: years counted from March, so that a leap day ends its year.
std::int64_t DaysFromDate(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // January and February count as months 10 and 11 of the year before, so 2024-2-29 is the last
    // day of year 2023 here.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so a negative year is first moved down by 399 to land in the
    // 400-year era that holds it.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0 for March,
    // 31 for April, 61 for May.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For 2024-3-5:
    // era 5, day 8770 of it, so 730485 + 8770 - 719468 = 19787.
    return era * 146097 + dayOfEra - 719468;
}

struct Date {
    std::int64_t year, month, day;
};

// Undoes DaysFromDate step by step, so the two must keep the same constants and the same
// March-based year.
Date DateFromDays(std::int64_t days)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing by 365. Day 1460, the first leap day of an era,
    // gives 1459 / 365 = 3; undivided by this correction it would open year 4.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
    const std::int64_t day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const std::int64_t month = shifted + (shifted < 10 ? 3 : -9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The numbers of a time= value between its separators, in order.
bool ReadNumbers(const std::string& text, const char* separators, std::int64_t* numbers, std::size_t count)
{
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto [stop, error] = std::from_chars(at, end, numbers[i]);
        // At most five characters a number, leading zeros included; from_chars reads a minus sign,
        // so negative numbers are turned away here.
        if (error != std::errc() || stop == at || stop - at > 5 || numbers[i] < 0)
            return false;
        at = stop;
        if (i + 1 < count) {
            if (at == end || *at != separators[i])
                return false;
            ++at;
        }
    }
    return at == end;
}

}  // namespace

std::string CrcTimeText(std::int64_t seconds)
{
    // Rounds down for times before 1970: second -1 is day -1 with 86399 seconds in it, 1969-12-31
    // 23:59:59, where plain division would give day 0 and a negative time.
    const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
    const std::int64_t inDay = seconds - days * 86400;
    const Date date = DateFromDays(days);
    char text[64];
    // Month, day and hour go unpadded, minutes and seconds take two digits: 1709647629 becomes
    // "2024-3-5 14:07:09".
    std::snprintf(text, sizeof text, "%lld-%lld-%lld %lld:%02lld:%02lld", static_cast<long long>(date.year),
                  static_cast<long long>(date.month), static_cast<long long>(date.day),
                  static_cast<long long>(inDay / 3600), static_cast<long long>(inDay / 60 % 60),
                  static_cast<long long>(inDay % 60));
    return text;
}

std::optional<std::int64_t> ParseCrcTime(const std::string& text)
{
    std::int64_t n[6];
    if (!ReadNumbers(text, "-- ::", n, 6))
        return std::nullopt;
    const std::int64_t year = n[0], month = n[1], day = n[2];
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const std::int64_t monthDays[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes monthDays. The clock fields need no lower bound, as
    // ReadNumbers lets no negative through; a second of 60 is refused.
    if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 || day > monthDays[month - 1] || n[3] > 23 ||
        n[4] > 59 || n[5] > 59)
        return std::nullopt;
    return DaysFromDate(year, month, day) * 86400 + n[3] * 3600 + n[4] * 60 + n[5];
}

std::string FormatCrcFile(const CrcFile& file)
{
    char crc[9];
    // Eight digits and the closing null fill the buffer. A missing checksum is written as
    // 00000000, which ParseCrcFile reads back as nothing.
    std::snprintf(crc, sizeof crc, "%08X", static_cast<unsigned>(file.crc32.value_or(0)));
    std::string text = "filename=" + file.fileName + "\r\nfilenameutf8=" + file.fileName +
                       "\r\nsize=" + IntToStr(file.size) + "\r\ncrc32=" + crc + "\r\n";
    if (file.time)
        text += "time=" + CrcTimeText(*file.time) + "\r\n";
    return text;
}

// Keys may come in any order, and unknown ones are passed over. Faults in a line raise at once;
// missing keys show only after the last line.
CrcFile ParseCrcFile(const std::string& text)
{
    CrcFile file;
    std::string name, nameUtf8;
    bool haveSize = false, haveCrc = false;
    const std::vector<std::string> fileLines = TextLines(text);
    for (std::size_t index = 0; index < fileLines.size(); ++index) {
        const std::string& line = fileLines[index];
        const std::int64_t number = static_cast<std::int64_t>(index) + 1;
        if (line.empty())
            continue;
        // The first "=" splits the line, so a file name may hold others.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || line.find('\0') != std::string::npos)
            Malformed(CheckFileFault::NotKeyValue, number);
        const std::string key = LowerAscii(line.substr(0, equals)), value = line.substr(equals + 1);
        if (key == "filename") {
            name = value;
        } else if (key == "filenameutf8") {
            nameUtf8 = value;
        } else if (key == "size") {
            const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), file.size);
            // The number must fill the whole value: "12 " or "12KB" is refused, as is one too
            // large for 64 bits.
            if (value.empty() || error != std::errc() || stop != value.data() + value.size() || file.size < 0)
                Malformed(CheckFileFault::SizeNotBytes, 0, value);
            haveSize = true;
        } else if (key == "crc32") {
            std::uint32_t crc = 0;
            const auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), crc, 16);
            if (value.size() != 8 || error != std::errc() || stop != value.data() + value.size())
                Malformed(CheckFileFault::CrcNotHex, 0, value);
            // Zero leaves crc32 empty but still counts as present, so "crc32=00000000" does not
            // end as NoCrc.
            if (crc != 0)
                file.crc32 = crc;
            haveCrc = true;
        } else if (key == "time") {
            // A malformed time raises nothing and leaves the field empty.
            file.time = ParseCrcTime(value);
        }
    }
    // When both are missing, size= is the one reported.
    if (!haveSize || !haveCrc)
        Malformed(haveSize ? CheckFileFault::NoCrc : CheckFileFault::NoSize);
    file.fileName = nameUtf8.empty() ? name : nameUtf8;
    return file;
}
