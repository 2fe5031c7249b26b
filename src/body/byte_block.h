// A block of bytes at a time: the few vector operations that the converter's fast paths need,
// for SSE2, for NEON, and in portable code that works a byte at a time. The variant is
// chosen at compile time; defining QUILIX_PORTABLE forces the portable one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if !defined(QUILIX_PORTABLE) && (defined(__SSE2__) || defined(_M_X64))
#include <emmintrin.h>
#define QUILIX_BLOCKS_SSE2 1
#elif !defined(QUILIX_PORTABLE) && defined(__ARM_NEON)
#include <arm_neon.h>
#define QUILIX_BLOCKS_NEON 1
#endif

namespace quilix::block {

// Each variant has a namespace of its own, so that code built with different variants can
// be linked together (the tests do).
#if defined(QUILIX_BLOCKS_SSE2)
inline namespace sse2 {

// Two registers a block: one mask and one branch serve 32 bytes.
inline constexpr std::size_t kSize = 32;
struct Bytes {
  __m128i low, high;
};
// A mask has one bit a byte, in byte order.
using Mask = std::uint32_t;
inline constexpr unsigned kBitsPerByte = 1;

template <typename Op>
inline Bytes each(Bytes a, Bytes b, Op op) {
  return Bytes{op(a.low, b.low), op(a.high, b.high)};
}
inline Bytes load(const unsigned char* p) {
  return Bytes{_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
               _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))};
}
inline void store(void* p, Bytes v) {
  _mm_storeu_si128(static_cast<__m128i*>(p), v.low);
  _mm_storeu_si128(static_cast<__m128i*>(p) + 1, v.high);
}
inline Bytes splat(unsigned char c) {
  const __m128i r = _mm_set1_epi8(static_cast<char>(c));
  return Bytes{r, r};
}
inline Bytes equal(Bytes v, unsigned char c) {
  return each(v, splat(c), [](__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); });
}
inline Bytes either(Bytes a, Bytes b) {
  return each(a, b, [](__m128i x, __m128i y) { return _mm_or_si128(x, y); });
}
inline Bytes atMost(Bytes v, unsigned char c) {
  return each(v, splat(c),
              [](__m128i x, __m128i y) { return _mm_cmpeq_epi8(_mm_min_epu8(x, y), x); });
}
// Below `c` when read as signed bytes: the ASCII bytes below it, and 0x80 to 0xFF.
inline Bytes signedBelow(Bytes v, unsigned char c) {
  return each(v, splat(c), [](__m128i x, __m128i y) { return _mm_cmplt_epi8(x, y); });
}
inline Mask bits(Bytes v) {
  return static_cast<Mask>(_mm_movemask_epi8(v.low)) | static_cast<Mask>(_mm_movemask_epi8(v.high))
                                                           << 16;
}

#elif defined(QUILIX_BLOCKS_NEON)
inline namespace neon {

inline constexpr std::size_t kSize = 16;
using Bytes = uint8x16_t;
// A mask has four bits a byte, in byte order: the narrowing shift that stands in for
// movemask gives them.
using Mask = std::uint64_t;
inline constexpr unsigned kBitsPerByte = 4;

inline Bytes load(const unsigned char* p) {
  return vld1q_u8(p);
}
inline void store(void* p, Bytes v) {
  vst1q_u8(static_cast<unsigned char*>(p), v);
}
inline Bytes splat(unsigned char c) {
  return vdupq_n_u8(c);
}
inline Bytes equal(Bytes a, unsigned char c) {
  return vceqq_u8(a, splat(c));
}
inline Bytes either(Bytes a, Bytes b) {
  return vorrq_u8(a, b);
}
inline Bytes atMost(Bytes v, unsigned char c) {
  return vcleq_u8(v, splat(c));
}
inline Bytes signedBelow(Bytes v, unsigned char c) {
  return vcltq_s8(vreinterpretq_s8_u8(v), vdupq_n_s8(static_cast<std::int8_t>(c)));
}
inline Mask bits(Bytes v) {
  return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(v), 4)), 0);
}

#else
inline namespace portable {

inline constexpr std::size_t kSize = 32;
struct Bytes {
  unsigned char b[kSize];
};
using Mask = std::uint32_t;
inline constexpr unsigned kBitsPerByte = 1;

template <typename Op>
inline Bytes each(Bytes v, Op op) {
  for (unsigned char& c : v.b) c = op(c);
  return v;
}
inline unsigned char truth(bool t) {
  return t ? 0xFF : 0x00;
}

inline Bytes load(const unsigned char* p) {
  Bytes v;
  std::memcpy(v.b, p, kSize);
  return v;
}
inline void store(void* p, Bytes v) {
  std::memcpy(p, v.b, kSize);
}
inline Bytes splat(unsigned char c) {
  Bytes v;
  std::memset(v.b, c, kSize);
  return v;
}
inline Bytes equal(Bytes v, unsigned char c) {
  return each(v, [c](unsigned char x) { return truth(x == c); });
}
inline Bytes either(Bytes a, Bytes b) {
  for (std::size_t i = 0; i < kSize; ++i) a.b[i] |= b.b[i];
  return a;
}
inline Bytes atMost(Bytes v, unsigned char c) {
  return each(v, [c](unsigned char x) { return truth(x <= c); });
}
inline Bytes signedBelow(Bytes v, unsigned char c) {
  return each(v, [c](unsigned char x) { return truth(x >= 0x80 || x < c); });
}
inline Mask bits(Bytes v) {
  Mask m = 0;
  for (std::size_t i = 0; i < kSize; ++i) m |= static_cast<Mask>(v.b[i] >> 7) << i;
  return m;
}

#endif

inline constexpr Mask kAll = ~Mask{0};
inline constexpr Mask kFirstByte = (Mask{1} << kBitsPerByte) - 1;

// The mask of the bytes from `offset` (kSize at most) to the end of the block.
inline Mask from(std::size_t offset) {
  return offset < kSize ? (kAll << (offset * kBitsPerByte)) & kAll : 0;
}
// The mask of the byte at `offset` (below kSize).
inline Mask at(std::size_t offset) {
  return kFirstByte << (offset * kBitsPerByte);
}

// The offset of the first byte in a mask that is not empty.
inline std::size_t first(Mask m) {
  if constexpr (sizeof(Mask) > sizeof(unsigned)) {
    return static_cast<std::size_t>(__builtin_ctzll(m)) / kBitsPerByte;
  } else {
    return static_cast<std::size_t>(__builtin_ctz(m)) / kBitsPerByte;
  }
}

}  // namespace sse2, neon or portable
}  // namespace quilix::block
