// Finding runs of body bytes that need no work: bytes that the filter writes unchanged,
// each counting one column, without touching paragraphs or line breaks. The run is
// classified 16 bytes at a time where the processor allows it (SSE2 or NEON); elsewhere,
// or when QUILIX_PORTABLE is defined, a byte at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>

#if !defined(QUILIX_PORTABLE) && (defined(__SSE2__) || defined(_M_X64))
#include <emmintrin.h>
#define QUILIX_CLEAN_RUN_SSE2 1
#elif !defined(QUILIX_PORTABLE) && defined(__ARM_NEON)
#include <arm_neon.h>
#define QUILIX_CLEAN_RUN_NEON 1
#endif

namespace quilix {

// Whether byte `c` needs the filter's per-byte rules, leaving the space aside. `raw` is
// true when entity replacement is off. Controls and white space always need them.
constexpr bool needsWork(unsigned char c, bool raw) {
  if (c <= 0x0D) return true;
  if (raw) return false;
  return c >= 0x80 || c == '"' || c == '&' || c == '<' || c == '>';
}

// The byte-at-a-time scan: copies the longest prefix of `src` (at most `size` bytes) that
// needs no work to `dst` and returns its length. A space needs no work in the first
// `spaceFree` positions only.
template <bool kRaw>
std::size_t copyCleanRunPortable(const unsigned char* src, std::size_t size,
                                 std::size_t spaceFree, char* dst) {
  static constexpr auto kNeedsWork = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = needsWork(static_cast<unsigned char>(c), kRaw);
    return table;
  }();
  std::size_t i = 0;
  for (; i < size; ++i) {
    const unsigned char c = src[i];
    if (kNeedsWork[c] || (c == ' ' && i >= spaceFree)) break;
    dst[i] = static_cast<char>(c);
  }
  return i;
}

#if defined(QUILIX_CLEAN_RUN_SSE2) || defined(QUILIX_CLEAN_RUN_NEON)

namespace simd {

#if defined(QUILIX_CLEAN_RUN_SSE2)

using Block = __m128i;
// One bit a byte, in byte order.
using Mask = unsigned;
constexpr int kBitsPerByte = 1;

inline Block load(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const Block*>(p)); }
inline void store(char* p, Block v) { _mm_storeu_si128(reinterpret_cast<Block*>(p), v); }
inline Block splat(unsigned char c) { return _mm_set1_epi8(static_cast<char>(c)); }
inline Block equal(Block a, Block b) { return _mm_cmpeq_epi8(a, b); }
inline Block either(Block a, Block b) { return _mm_or_si128(a, b); }
inline Block atMost(Block v, unsigned char limit) {
  return _mm_cmpeq_epi8(_mm_min_epu8(v, splat(limit)), v);
}
// The bytes below `limit` when read as signed: the ASCII ones below it, and 0x80 to 0xFF.
inline Block signedBelow(Block v, unsigned char limit) { return _mm_cmplt_epi8(v, splat(limit)); }
inline Mask bits(Block v) { return static_cast<Mask>(_mm_movemask_epi8(v)); }

#else

using Block = uint8x16_t;
// Four bits a byte, in byte order, from the narrowing shift that stands in for movemask.
using Mask = unsigned long long;
constexpr int kBitsPerByte = 4;

inline Block load(const unsigned char* p) { return vld1q_u8(p); }
inline void store(char* p, Block v) { vst1q_u8(reinterpret_cast<unsigned char*>(p), v); }
inline Block splat(unsigned char c) { return vdupq_n_u8(c); }
inline Block equal(Block a, Block b) { return vceqq_u8(a, b); }
inline Block either(Block a, Block b) { return vorrq_u8(a, b); }
inline Block atMost(Block v, unsigned char limit) { return vcleq_u8(v, splat(limit)); }
inline Block signedBelow(Block v, unsigned char limit) {
  return vcltq_s8(vreinterpretq_s8_u8(v), vdupq_n_s8(static_cast<signed char>(limit)));
}
inline Mask bits(Block v) {
  return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(v), 4)), 0);
}

#endif

inline unsigned firstSet(Mask m) {
  if constexpr (sizeof(Mask) > sizeof(unsigned)) {
    return static_cast<unsigned>(__builtin_ctzll(m)) / kBitsPerByte;
  } else {
    return static_cast<unsigned>(__builtin_ctz(m)) / kBitsPerByte;
  }
}

// The mask of the first `count` bytes of a block, count below 16.
inline Mask firstBytes(std::size_t count) {
  return (Mask{1} << (count * kBitsPerByte)) - 1;
}

// The bytes of `v` that need work; spaces count only when `spacesMatter`.
template <bool kRaw>
inline Mask needingWork(Block v, bool spacesMatter) {
  if constexpr (kRaw) {
    const Block work = atMost(v, 0x0D);
    return bits(spacesMatter ? either(work, equal(v, splat(' '))) : work);
  } else {
    // Controls, white space and 0x80 to 0xFF in one signed compare; 0x0E to 0x1F come along
    // and are handled by the per-byte rules, which write them unchanged. Then '<' and '>'
    // (0x3C, 0x3E) and '"' and '&' (0x22, 0x26), each pair in one compare.
    const Block low = signedBelow(v, spacesMatter ? 0x21 : 0x20);
    const Block angle = equal(either(v, splat(0x02)), splat(0x3E));
    const Block quoteOrAmp = equal(either(v, splat(0x04)), splat(0x26));
    return bits(either(low, either(angle, quoteOrAmp)));
  }
}

// The bytes of the block at offset `at` that need work, where spaces need it only from
// offset `spaceFree` on.
template <bool kRaw>
inline Mask blockNeedingWork(Block v, std::size_t at, std::size_t spaceFree) {
  if (at + 16 <= spaceFree) return needingWork<kRaw>(v, false);
  Mask work = needingWork<kRaw>(v, true);
  if (at < spaceFree) work &= ~(bits(equal(v, splat(' '))) & firstBytes(spaceFree - at));
  return work;
}

}  // namespace simd

// Copies the longest prefix of `src` (at most `size` bytes) that needs no work to `dst` and
// returns its length. A space needs no work in the first `spaceFree` positions only.
// `dst` has room for `size` bytes and 16 more: whole blocks are stored before they are
// classified, and what follows the run is overwritten by the next writes.
template <bool kRaw>
std::size_t copyCleanRun(const unsigned char* src, std::size_t size, std::size_t spaceFree,
                         char* dst) {
  std::size_t at = 0;
  for (; at + 16 <= size; at += 16) {
    const simd::Block v = simd::load(src + at);
    simd::store(dst + at, v);
    if (const simd::Mask work = simd::blockNeedingWork<kRaw>(v, at, spaceFree)) {
      return at + simd::firstSet(work);
    }
  }
  if (at == size) return size;
  if (size < 16) return copyCleanRunPortable<kRaw>(src, size, spaceFree, dst);
  // The last bytes: the block that ends with them, of which the bytes already classified
  // are passed over; storing it again rewrites the same bytes.
  const std::size_t last = size - 16;
  const simd::Block v = simd::load(src + last);
  simd::store(dst + last, v);
  const simd::Mask work =
      simd::blockNeedingWork<kRaw>(v, last, spaceFree) >> ((at - last) * simd::kBitsPerByte);
  return work ? at + simd::firstSet(work) : size;
}

#else

template <bool kRaw>
std::size_t copyCleanRun(const unsigned char* src, std::size_t size, std::size_t spaceFree,
                         char* dst) {
  return copyCleanRunPortable<kRaw>(src, size, spaceFree, dst);
}

#endif

}  // namespace quilix
