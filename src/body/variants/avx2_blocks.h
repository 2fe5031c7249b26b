// The block code for AVX2: a block is two 32-byte registers. Included inside the AVX2
// region and namespace of avx2.cpp.

struct Block {
  __m256i low;
  __m256i high;
};

QUILIX_BLOCK_INLINE Block loadBlock(const unsigned char* p) {
  return Block{_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32))};
}

QUILIX_BLOCK_INLINE void storeBlock(char* p, const Block& block) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), block.low);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32), block.high);
}

QUILIX_BLOCK_INLINE BlockMask bitsOf(__m256i low, __m256i high) {
  return static_cast<BlockMask>(static_cast<std::uint32_t>(_mm256_movemask_epi8(low))) |
         static_cast<BlockMask>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

QUILIX_BLOCK_INLINE BlockMask spaceBytes(const Block& block) {
  const __m256i space = _mm256_set1_epi8(' ');
  return bitsOf(_mm256_cmpeq_epi8(block.low, space), _mm256_cmpeq_epi8(block.high, space));
}

// With entities on, the bytes that may need the rules among 32, each with its top bit set:
// the bytes below the space and from 0x80 on, which are below the space as signed bytes and
// stay negative after a saturating subtraction of it, and the rule bytes between, found by
// one table lookup by their low half-byte (see kRuleBytesByLowHalf).
QUILIX_BLOCK_INLINE __m256i ruleBytesAmong32(__m256i v) {
  const __m256i space = _mm256_set1_epi8(' ');
  const __m256i byLowHalf = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kRuleBytesByLowHalf.bytes)));
  const __m256i isMarkup = _mm256_cmpeq_epi8(_mm256_shuffle_epi8(byLowHalf, v), v);
  return _mm256_or_si256(_mm256_subs_epi8(v, space), isMarkup);
}

// The bytes that may need the rules or end the text: with entities off those up to
// kLastRuleByteWithoutEntities; with entities on those found above.
template <bool kNoEntities>
QUILIX_BLOCK_INLINE BlockMask ruleBytes(const Block& block) {
  if constexpr (kNoEntities) {
    const __m256i lastRuleByte = _mm256_set1_epi8(kLastRuleByteWithoutEntities);
    return bitsOf(_mm256_cmpeq_epi8(_mm256_min_epu8(block.low, lastRuleByte), block.low),
                  _mm256_cmpeq_epi8(_mm256_min_epu8(block.high, lastRuleByte), block.high));
  } else {
    return bitsOf(ruleBytesAmong32(block.low), ruleBytesAmong32(block.high));
  }
}

#include "body/variants/bmi_blocks.h"
