// Decimal integers and the general number format.
#include "platform/conversions.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/errors.h"
#include "platform/platform.h"

namespace {

char g_separator = 0;  // 0: not read from the locale yet

// A double has at most 767 significant digits in its exact decimal
// expansion; asking for more makes the expansion exact.
constexpr int kExactDigits = 770;

[[noreturn]] void RaiseNotInteger(const std::string& text)
{
    throw ConversionError("'" + text + "' no es un valor entero válido");
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

char DecimalSeparator()
{
    if (g_separator == 0)
        g_separator = platform::LocaleDecimalSeparator();
    return g_separator;
}

void SetDecimalSeparator(char separator)
{
    g_separator = separator;
}

std::string IntToStr(std::int64_t value)
{
    char text[24];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::int64_t StrToInt64(const std::string& text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    const bool plus = first != last && *first == '+';
    if (plus)
        ++first;
    if (first == last || !(IsDigit(*first) || (!plus && *first == '-' && first + 1 != last && IsDigit(first[1]))))
        RaiseNotInteger(text);
    std::int64_t value = 0;
    auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last)
        RaiseNotInteger(text);
    return value;
}

std::optional<std::int64_t> StrToSizeWithUnit(const std::string& text)
{
    int shift = 0;
    std::size_t digits = text.size();
    if (!text.empty()) {
        switch (text.back()) {
        case 'K':
        case 'k': shift = 10; break;
        case 'M':
        case 'm': shift = 20; break;
        case 'G':
        case 'g': shift = 30; break;
        default: break;
        }
    }
    if (shift != 0)
        --digits;
    std::uint64_t value = 0;
    const char* end = text.data() + digits;
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (digits == 0 || error != std::errc() || stop != end ||
        value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() >> shift))
        return std::nullopt;
    return static_cast<std::int64_t>(value) << shift;
}

std::int32_t StrToInt(const std::string& text)
{
    std::int64_t value = StrToInt64(text);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        RaiseNotInteger(text);
    return static_cast<std::int32_t>(value);
}

std::string FloatToStrF(double value, int precision, int digits)
{
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? "0" : (std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF"));

    // Exact expansion as d.ddd...e±x, i.e. 0.dddd × 10^(x + 1).
    char expansion[kExactDigits + 16];
    auto written = std::to_chars(expansion, expansion + sizeof expansion, std::fabs(value),
                                 std::chars_format::scientific, kExactDigits);
    std::string mantissa;
    const char* p = expansion;
    for (; *p != 'e'; ++p)
        if (IsDigit(*p))
            mantissa += *p;
    int exponent = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), written.ptr, exponent);
    exponent += 1;

    // Round half away from zero at the precision-th digit.
    if (static_cast<int>(mantissa.size()) > precision) {
        bool up = mantissa[precision] >= '5';
        mantissa.resize(precision);
        for (int i = precision - 1; up && i >= 0; --i) {
            if (mantissa[i] == '9') {
                mantissa[i] = '0';
            } else {
                ++mantissa[i];
                up = false;
            }
        }
        if (up) {
            mantissa.insert(mantissa.begin(), '1');
            mantissa.pop_back();
            ++exponent;
        }
    }
    while (mantissa.size() > 1 && mantissa.back() == '0')
        mantissa.pop_back();

    const char separator = DecimalSeparator();
    std::string text = value < 0 ? "-" : "";
    const int count = static_cast<int>(mantissa.size());
    if (exponent >= -3 && exponent <= precision) {
        if (exponent > 0) {
            text += mantissa.substr(0, exponent);
            if (count < exponent)
                text.append(exponent - count, '0');
            else if (count > exponent)
                text += separator + mantissa.substr(exponent);
        } else {
            text += '0';
            text += separator;
            text.append(-exponent, '0');
            text += mantissa;
        }
        return text;
    }
    text += mantissa[0];
    if (count > 1)
        text += separator + mantissa.substr(1);
    text += 'E';
    int shown = exponent - 1;
    if (shown < 0)
        text += '-';
    std::string number = IntToStr(shown < 0 ? -shown : shown);
    if (digits <= 4 && static_cast<int>(number.size()) < digits)
        number.insert(0, digits - number.size(), '0');
    return text + number;
}

double StrToFloat(const std::string& text)
{
    const char separator = DecimalSeparator();
    // Rewritten in the one form that from_chars reads, checking the shape
    // on the way: sign, digits, one separator, exponent with its own sign.
    std::string plain;
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '-' || text[i] == '+'))
        plain += text[i++] == '-' ? "-" : "";
    std::size_t mantissaDigits = 0;
    for (; i < n && IsDigit(text[i]); ++i, ++mantissaDigits)
        plain += text[i];
    if (i < n && text[i] == separator) {
        plain += '.';
        for (++i; i < n && IsDigit(text[i]); ++i, ++mantissaDigits)
            plain += text[i];
    }
    bool valid = mantissaDigits > 0;
    if (valid && i < n && (text[i] == 'E' || text[i] == 'e')) {
        plain += 'e';
        ++i;
        if (i < n && (text[i] == '-' || text[i] == '+'))
            plain += text[i++];
        std::size_t exponentDigits = 0;
        for (; i < n && IsDigit(text[i]); ++i, ++exponentDigits)
            plain += text[i];
        valid = exponentDigits > 0;
    }
    double value = 0;
    if (valid && i == n) {
        auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
        valid = result.ec == std::errc() && result.ptr == plain.data() + plain.size();
    } else {
        valid = false;
    }
    if (!valid)
        throw ConversionError("'" + text + "' no es un valor de coma flotante válido");
    return value;
}
