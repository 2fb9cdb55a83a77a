// Arithmetic in GF(2^16) with the generator polynomial 0x1100B
// (x^16 + x^12 + x^3 + x + 1), the field of PAR 2.0's recovery data: its
// words are 16-bit little-endian.
//
// Written here rather than taken from gf-complete, which Debian builds for
// the native side only: the Windows programs must compute the same words,
// so both sides share this one table-driven implementation, with an SSSE3
// path (4-bit split tables through PSHUFB) where the processor has it,
// checked against the plain one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gf16 {

using Word = std::uint16_t;

// The field's order less one: the multiplicative group's size.
constexpr std::uint32_t kGroupOrder = 65535;

Word Multiply(Word a, Word b);
// a^e, with 0^0 = 1.
Word Power(Word a, std::uint64_t e);
// The inverse of a non-zero a.
Word Inverse(Word a);
// 2^n.
Word PowerOfTwo(std::uint64_t n);

// The constants of the first `count` input slices in PAR 2.0: 2^n for n
// = 1, 2, 4, 7, 8, ... the integers that share no factor with 65535.
std::vector<Word> SliceConstants(std::size_t count);

// dst ^= factor * src over `bytes` bytes read as little-endian 16-bit
// words (`bytes` even).
void MultiplyAdd(Word factor, const std::uint8_t* src, std::uint8_t* dst, std::size_t bytes);
// The same on the plain table path only, whatever the processor has.
void MultiplyAddPlain(Word factor, const std::uint8_t* src, std::uint8_t* dst, std::size_t bytes);

// Inverts the n x n matrix m (row by row) in place by Gauss-Jordan
// elimination; false when it is singular.
bool Invert(std::vector<Word>& m, std::size_t n);

}  // namespace gf16
