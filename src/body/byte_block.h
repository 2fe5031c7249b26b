// A block of bytes at a time: the few vector operations that the converter's fast paths need,
// for AVX2, for SSE2, for NEON, and in portable code that works a byte at a time. The
// variant is chosen at compile time from what the file is compiled for (a file can also ask
// for AVX2 by defining QUILIX_BLOCKS_FOR_AVX2 in code compiled for it); defining
// QUILIX_PORTABLE forces the portable one.
//
// A block is 64 bytes in every variant, and its mask has one bit a byte, in byte order, so
// that one mask and one branch serve 64 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if !defined(QUILIX_PORTABLE) && (defined(__AVX2__) || defined(QUILIX_BLOCKS_FOR_AVX2))
#include <immintrin.h>
#define QUILIX_BLOCKS_AVX2 1
#elif !defined(QUILIX_PORTABLE) && (defined(__SSE2__) || defined(_M_X64))
#include <emmintrin.h>
#define QUILIX_BLOCKS_SSE2 1
#elif !defined(QUILIX_PORTABLE) && defined(__ARM_NEON) && defined(__aarch64__)
#include <arm_neon.h>
#define QUILIX_BLOCKS_NEON 1
#endif

namespace quilix::block {

inline constexpr std::size_t kSize = 64;
using Mask = std::uint64_t;

// Each variant has a namespace of its own, so that code built with different variants can
// be linked together (the tests do).
#if defined(QUILIX_BLOCKS_AVX2)
inline namespace avx2 {

using Register = __m256i;
inline Register loadRegister(const unsigned char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline void storeRegister(unsigned char* p, Register r) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), r);
}
inline Register splatRegister(unsigned char c) {
  return _mm256_set1_epi8(static_cast<char>(c));
}
inline Register equalRegisters(Register a, Register b) {
  return _mm256_cmpeq_epi8(a, b);
}
inline Register eitherRegister(Register a, Register b) {
  return _mm256_or_si256(a, b);
}
inline Register atMostRegister(Register a, Register b) {
  return _mm256_cmpeq_epi8(_mm256_min_epu8(a, b), a);
}
inline Register signedBelowRegister(Register a, Register b) {
  return _mm256_cmpgt_epi8(b, a);
}
inline Mask registerBits(Register r) {
  return static_cast<Mask>(static_cast<unsigned>(_mm256_movemask_epi8(r)));
}
inline constexpr unsigned kBytesPerRegister = 32;

#elif defined(QUILIX_BLOCKS_SSE2)
inline namespace sse2 {

using Register = __m128i;
inline Register loadRegister(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void storeRegister(unsigned char* p, Register r) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), r);
}
inline Register splatRegister(unsigned char c) {
  return _mm_set1_epi8(static_cast<char>(c));
}
inline Register equalRegisters(Register a, Register b) {
  return _mm_cmpeq_epi8(a, b);
}
inline Register eitherRegister(Register a, Register b) {
  return _mm_or_si128(a, b);
}
inline Register atMostRegister(Register a, Register b) {
  return _mm_cmpeq_epi8(_mm_min_epu8(a, b), a);
}
inline Register signedBelowRegister(Register a, Register b) {
  return _mm_cmplt_epi8(a, b);
}
inline Mask registerBits(Register r) {
  return static_cast<Mask>(static_cast<unsigned>(_mm_movemask_epi8(r)));
}
inline constexpr unsigned kBytesPerRegister = 16;

#elif defined(QUILIX_BLOCKS_NEON)
inline namespace neon {

using Register = uint8x16_t;
inline Register loadRegister(const unsigned char* p) {
  return vld1q_u8(p);
}
inline void storeRegister(unsigned char* p, Register r) {
  vst1q_u8(p, r);
}
inline Register splatRegister(unsigned char c) {
  return vdupq_n_u8(c);
}
inline Register equalRegisters(Register a, Register b) {
  return vceqq_u8(a, b);
}
inline Register eitherRegister(Register a, Register b) {
  return vorrq_u8(a, b);
}
inline Register atMostRegister(Register a, Register b) {
  return vcleq_u8(a, b);
}
inline Register signedBelowRegister(Register a, Register b) {
  return vcltq_s8(vreinterpretq_s8_u8(a), vreinterpretq_s8_u8(b));
}
inline constexpr unsigned kBytesPerRegister = 16;

#else
inline namespace portable {

// A register of the portable variant is a whole block, worked a byte at a time.
struct Register {
  unsigned char b[kSize];
};
template <typename Op>
inline Register eachPair(Register a, Register b, Op op) {
  for (std::size_t i = 0; i < kSize; ++i) a.b[i] = op(a.b[i], b.b[i]) ? 0xFF : 0x00;
  return a;
}
inline Register loadRegister(const unsigned char* p) {
  Register r;
  std::memcpy(r.b, p, kSize);
  return r;
}
inline void storeRegister(unsigned char* p, Register r) {
  std::memcpy(p, r.b, kSize);
}
inline Register splatRegister(unsigned char c) {
  Register r;
  std::memset(r.b, c, kSize);
  return r;
}
inline Register equalRegisters(Register a, Register b) {
  return eachPair(a, b, [](unsigned char x, unsigned char y) { return x == y; });
}
inline Register eitherRegister(Register a, Register b) {
  for (std::size_t i = 0; i < kSize; ++i) a.b[i] |= b.b[i];
  return a;
}
inline Register atMostRegister(Register a, Register b) {
  return eachPair(a, b, [](unsigned char x, unsigned char y) { return x <= y; });
}
inline Register signedBelowRegister(Register a, Register b) {
  return eachPair(a, b, [](unsigned char x, unsigned char y) {
    return static_cast<signed char>(x) < static_cast<signed char>(y);
  });
}
inline Mask registerBits(Register r) {
  Mask m = 0;
  for (std::size_t i = 0; i < kSize; ++i) m |= static_cast<Mask>(r.b[i] >> 7) << i;
  return m;
}
inline constexpr unsigned kBytesPerRegister = kSize;

#endif

inline constexpr unsigned kRegisters = kSize / kBytesPerRegister;

struct Bytes {
  Register r[kRegisters];
};

// One byte value in every place of a register, to work on each register of a block. Made
// once, before a loop over blocks, it stays in a register.
struct Splat {
  Register r;
};
inline Splat splat(unsigned char c) {
  return Splat{splatRegister(c)};
}

template <typename Op>
inline Bytes each(Bytes a, Bytes b, Op op) {
  for (unsigned i = 0; i < kRegisters; ++i) a.r[i] = op(a.r[i], b.r[i]);
  return a;
}
template <typename Op>
inline Bytes each(Bytes a, Splat b, Op op) {
  for (unsigned i = 0; i < kRegisters; ++i) a.r[i] = op(a.r[i], b.r);
  return a;
}

inline Bytes load(const unsigned char* p) {
  Bytes v;
  for (unsigned i = 0; i < kRegisters; ++i) v.r[i] = loadRegister(p + i * kBytesPerRegister);
  return v;
}
inline void store(void* p, Bytes v) {
  auto* bytes = static_cast<unsigned char*>(p);
  for (unsigned i = 0; i < kRegisters; ++i) storeRegister(bytes + i * kBytesPerRegister, v.r[i]);
}
inline Bytes equal(Bytes v, Splat c) {
  return each(v, c, equalRegisters);
}
inline Bytes either(Bytes a, Bytes b) {
  return each(a, b, eitherRegister);
}
inline Bytes either(Bytes a, Splat b) {
  return each(a, b, eitherRegister);
}
inline Bytes atMost(Bytes v, Splat c) {
  return each(v, c, atMostRegister);
}
// Below `c` when read as signed bytes: the ASCII bytes below it, and 0x80 to 0xFF.
inline Bytes signedBelow(Bytes v, Splat c) {
  return each(v, c, signedBelowRegister);
}

#if defined(QUILIX_BLOCKS_NEON)
// NEON has no movemask: each byte keeps the one bit of its place in an 8-byte group, and
// three rounds of pairwise adds gather the bits of all four registers in one word.
inline Mask bits(Bytes v) {
  static constexpr std::uint8_t kPlaces[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                               1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t places = vld1q_u8(kPlaces);
  uint8x16_t sum = vpaddq_u8(vpaddq_u8(vandq_u8(v.r[0], places), vandq_u8(v.r[1], places)),
                             vpaddq_u8(vandq_u8(v.r[2], places), vandq_u8(v.r[3], places)));
  sum = vpaddq_u8(sum, sum);
  return vgetq_lane_u64(vreinterpretq_u64_u8(sum), 0);
}
#else
inline Mask bits(Bytes v) {
  Mask m = 0;
  for (unsigned i = 0; i < kRegisters; ++i) m |= registerBits(v.r[i]) << (i * kBytesPerRegister);
  return m;
}
#endif

// The mask of the bytes from `offset` to the end of the block: none from kSize on.
inline Mask from(std::size_t offset) {
  return offset < kSize ? ~Mask{0} << offset : 0;
}

// The offset of the first byte in a mask that is not empty.
inline std::size_t first(Mask m) {
  return static_cast<std::size_t>(__builtin_ctzll(m));
}

}  // namespace avx2, sse2, neon or portable
}  // namespace quilix::block
