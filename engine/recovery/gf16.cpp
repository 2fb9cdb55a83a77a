// GF(2^16) by logarithm tables for single products and split tables for
// regions.
#include "recovery/gf16.h"

#include <array>
#include <cstring>
#include <utility>

#if defined(__i386__) || defined(__x86_64__)
#include <immintrin.h>
// Multiplies, inverts and raises 16-bit words through one shared pair of exponent and logarithm
// tables, built at first use. Region work enters at MultiplyAdd, which picks a bare XOR, the SSSE3
// path or MultiplyAddPlain; these give the same bytes, and the last two build small product tables
// from Multiply on each call. Invert runs on the same single products and reports a singular
// matrix by returning false.
#define TALVADOR_GF16_SSSE3 1
#endif

namespace gf16 {
namespace {

constexpr std::uint32_t kPolynomial = 0x1100B;

// exp and log undo each other for the non-zero words: repeated doubling from 1 meets each of the
// 65535 once. log[0] stays 0, which is also the log of 1, so a zero word must be handled before
// the lookup.
struct Tables {
    std::array<Word, kGroupOrder> exp{};  // exp[n] = 2^n
    std::array<std::uint32_t, 65536> log{};
    Tables()
    {
        std::uint32_t x = 1;
        for (std::uint32_t n = 0; n < kGroupOrder; ++n) {
            exp[n] = static_cast<Word>(x);
            log[x] = n;
            x <<= 1;
            // A bit pushed out past bit 15 is folded back in: 0x8000 doubles to 0x10000, and XOR
            // with 0x1100B leaves 0x100B.
            if (x & 0x10000)
                x ^= kPolynomial;
        }
    }
};

const Tables& Field()
{
    static const Tables tables;
    return tables;
}

}  // namespace

Word Multiply(Word a, Word b)
{
    if (a == 0 || b == 0)
        return 0;
    const Tables& t = Field();
    // Logarithms add where words multiply: 2 times 0x8000 gives 1 + 15 = 16, and exp[16] is
    // 0x100B. The remainder wraps sums that reach 65535.
    return t.exp[(t.log[a] + t.log[b]) % kGroupOrder];
}

Word Power(Word a, std::uint64_t e)
{
    if (e == 0)
        return 1;
    if (a == 0)
        return 0;
    const Tables& t = Field();
    // e can be reduced first because a^65535 is 1; without that, a large e could overflow the
    // product.
    return t.exp[(t.log[a] * (e % kGroupOrder)) % kGroupOrder];
}

Word Inverse(Word a)
{
    const Tables& t = Field();
    // The remainder matters for a = 1: 65535 - 0 would index one past the end of exp, while 0
    // gives 1.
    return t.exp[(kGroupOrder - t.log[a]) % kGroupOrder];
}

Word PowerOfTwo(std::uint64_t n)
{
    return Field().exp[n % kGroupOrder];
}

std::vector<Word> SliceConstants(std::size_t count)
{
    std::vector<Word> constants;
    // 65535 is 3 * 5 * 17 * 257, so these tests drop 3, 5, 6, 9 and so on. Only 32768 exponents
    // pass, and a larger count gets back just those.
    for (std::uint32_t n = 1; constants.size() < count && n < kGroupOrder; ++n)
        if (n % 3 != 0 && n % 5 != 0 && n % 17 != 0 && n % 257 != 0)
            constants.push_back(PowerOfTwo(n));
    return constants;
}

void MultiplyAddPlain(Word factor, const std::uint8_t* src, std::uint8_t* dst, std::size_t bytes)
{
    if (factor == 0)
        return;
    // The product of a word is the sum of its bytes' products: two tables
    // of 256 products each, for the low byte and the high.
    Word low[256];
    Word high[256];
    for (unsigned b = 0; b < 256; ++b) {
        low[b] = Multiply(factor, static_cast<Word>(b));
        high[b] = Multiply(factor, static_cast<Word>(b << 8));
    }
    // Words are taken apart by bytes, low one first, so the result does not depend on the
    // processor's byte order; an odd last byte is left untouched.
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        const Word product = low[src[i]] ^ high[src[i + 1]];
        dst[i] ^= static_cast<std::uint8_t>(product);
        dst[i + 1] ^= static_cast<std::uint8_t>(product >> 8);
    }
}

#ifdef TALVADOR_GF16_SSSE3
namespace {

// 32 bytes (16 words) at a time: the words' low and high bytes apart, each
// split into nibbles, each nibble's product looked up in a 16-entry table
// of its low bytes and one of its high bytes.
__attribute__((target("ssse3"))) void MultiplyAddSsse3(Word factor, const std::uint8_t* src, std::uint8_t* dst,
                                                       std::size_t bytes)
{
    alignas(16) std::uint8_t tables[8][16];  // nibble k's products: [2k] low bytes, [2k + 1] high
    for (unsigned k = 0; k < 4; ++k)
        for (unsigned v = 0; v < 16; ++v) {
            const Word product = Multiply(factor, static_cast<Word>(v << (4 * k)));
            tables[2 * k][v] = static_cast<std::uint8_t>(product);
            tables[2 * k + 1][v] = static_cast<std::uint8_t>(product >> 8);
        }
    __m128i t[8];
    for (unsigned k = 0; k < 8; ++k)
        t[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(tables[k]));
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
        // The mask and the shift leave values of 255 or less, so the saturating pack keeps them
        // exact.
        const __m128i lo = _mm_packus_epi16(_mm_and_si128(a, lowBytes), _mm_and_si128(b, lowBytes));
        const __m128i hi = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
        const __m128i n0 = _mm_and_si128(lo, nibble);
        // The shift works on 16-bit lanes and drags in bits of the neighbouring byte; the mask
        // clears them and keeps each index below 16.
        const __m128i n1 = _mm_and_si128(_mm_srli_epi16(lo, 4), nibble);
        const __m128i n2 = _mm_and_si128(hi, nibble);
        const __m128i n3 = _mm_and_si128(_mm_srli_epi16(hi, 4), nibble);
        const __m128i rlo = _mm_xor_si128(_mm_xor_si128(_mm_shuffle_epi8(t[0], n0), _mm_shuffle_epi8(t[2], n1)),
                                          _mm_xor_si128(_mm_shuffle_epi8(t[4], n2), _mm_shuffle_epi8(t[6], n3)));
        const __m128i rhi = _mm_xor_si128(_mm_xor_si128(_mm_shuffle_epi8(t[1], n0), _mm_shuffle_epi8(t[3], n1)),
                                          _mm_xor_si128(_mm_shuffle_epi8(t[5], n2), _mm_shuffle_epi8(t[7], n3)));
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        // Interleaving puts each product's low byte before its high one, back in the word order of
        // src.
        _mm_storeu_si128(out, _mm_xor_si128(_mm_loadu_si128(out), _mm_unpacklo_epi8(rlo, rhi)));
        _mm_storeu_si128(out + 1, _mm_xor_si128(_mm_loadu_si128(out + 1), _mm_unpackhi_epi8(rlo, rhi)));
    }
    MultiplyAddPlain(factor, src + i, dst + i, bytes - i);
}

__attribute__((target("sse2"))) void XorSse2(const std::uint8_t* src, std::uint8_t* dst, std::size_t bytes)
{
    std::size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(
            out, _mm_xor_si128(_mm_loadu_si128(out), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i))));
    }
    for (; i < bytes; ++i)
        dst[i] ^= src[i];
}

bool HasSse2()
{
    static const bool has = __builtin_cpu_supports("sse2");
    return has;
}

bool HasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

}  // namespace
#endif

void MultiplyAdd(Word factor, const std::uint8_t* src, std::uint8_t* dst, std::size_t bytes)
{
#ifdef TALVADOR_GF16_SSSE3
    if (factor == 1 && HasSse2()) {
        XorSse2(src, dst, bytes);
        return;
    }
    if (factor != 0 && bytes >= 4096 && HasSsse3()) {
        MultiplyAddSsse3(factor, src, dst, bytes);
        return;
    }
#endif
    MultiplyAddPlain(factor, src, dst, bytes);
}

bool Invert(std::vector<Word>& m, std::size_t n)
{
    std::vector<Word> inverse(n * n, 0);
    for (std::size_t i = 0; i < n; ++i)
        inverse[i * n + i] = 1;
    for (std::size_t column = 0; column < n; ++column) {
        std::size_t pivot = column;
        while (pivot < n && m[pivot * n + column] == 0)
            ++pivot;
        // No non-zero entry is left for this column, so m is singular; it stays partly reduced and
        // is of no use to the caller.
        if (pivot == n)
            return false;
        if (pivot != column)
            for (std::size_t k = 0; k < n; ++k) {
                std::swap(m[pivot * n + k], m[column * n + k]);
                std::swap(inverse[pivot * n + k], inverse[column * n + k]);
            }
        const Word scale = Inverse(m[column * n + column]);
        for (std::size_t k = 0; k < n; ++k) {
            m[column * n + k] = Multiply(m[column * n + k], scale);
            inverse[column * n + k] = Multiply(inverse[column * n + k], scale);
        }
        for (std::size_t row = 0; row < n; ++row) {
            const Word f = m[row * n + column];
            if (row == column || f == 0)
                continue;
            for (std::size_t k = 0; k < n; ++k) {
                // Subtraction is XOR in this field and the pivot is now 1, so this clears the
                // row's entry in the column.
                m[row * n + k] ^= Multiply(f, m[column * n + k]);
                inverse[row * n + k] ^= Multiply(f, inverse[column * n + k]);
            }
        }
    }
    m = std::move(inverse);
    return true;
}

}  // namespace gf16
