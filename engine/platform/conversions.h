// Numbers to text and back as the window and the engine write them: decimal
// integers, and real numbers in the general number format with the user's
// decimal separator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

std::string IntToStr(std::int64_t value);

// A decimal integer with an optional sign, nothing else; raises
// ConversionError on anything else or outside the 32-bit signed range.
std::int32_t StrToInt(const std::string& text);
// The same over the 64-bit signed range.
std::int64_t StrToInt64(const std::string& text);

// A size in bytes as people type it: decimal digits only, then, for powers
// of 1024, one of K, M or G in either case ("25M" is 26,214,400). Nothing
// for anything else, or for a size past the 64-bit signed range.
std::optional<std::int64_t> StrToSizeWithUnit(const std::string& text);

// The general number format with `precision` significant digits: the
// value's exact decimal expansion rounded half away from zero, trailing
// zeros dropped, fixed notation for exponents from -3 to the precision,
// scientific otherwise ("9.542E-0007"), the exponent zero-filled to `digits`
// when `digits` is 4 or less.
std::string FloatToStrF(double value, int precision, int digits);

// Reads what FloatToStrF writes (an optional sign, digits with at most one
// decimal separator, an optional exponent); raises ConversionError on
// anything else.
double StrToFloat(const std::string& text);

// The decimal separator both directions use: the user's locale setting,
// read once when first needed; tests may set it.
char DecimalSeparator();
void SetDecimalSeparator(char separator);
