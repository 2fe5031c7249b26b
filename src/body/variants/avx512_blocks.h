// The block code for AVX-512 (BW): a block is one 64-byte register, and its masks come
// straight from the compares into mask registers. Included inside the AVX-512 region and
// namespace of avx512.cpp.

struct Block {
  __m512i bytes;
};

QUILIX_BLOCK_INLINE Block loadBlock(const unsigned char* p) {
  return Block{_mm512_loadu_si512(p)};
}

QUILIX_BLOCK_INLINE void storeBlock(char* p, const Block& block) {
  _mm512_storeu_si512(p, block.bytes);
}

QUILIX_BLOCK_INLINE BlockMask spaceBytes(const Block& block) {
  return _mm512_cmpeq_epi8_mask(block.bytes, _mm512_set1_epi8(' '));
}

// With entities on, the rule bytes from the space to 0x7F by their low half-byte (see
// kRuleBytesByLowHalf), once for each 16-byte lane of a register.
struct RuleBytesByLowHalfInLanes {
  char bytes[64];
};
constexpr RuleBytesByLowHalfInLanes buildRuleBytesByLowHalfInLanes() {
  RuleBytesByLowHalfInLanes table{};
  for (int i = 0; i < 64; ++i) table.bytes[i] = kRuleBytesByLowHalf.bytes[i % 16];
  return table;
}
alignas(64) inline constexpr RuleBytesByLowHalfInLanes kRuleBytesByLowHalfInLanes =
    buildRuleBytesByLowHalfInLanes();

// The bytes that need the rules or end the text: with entities off every byte up to
// kLastRuleByteWithoutEntities; with entities on those below the space and from 0x80 on
// (below the space as signed bytes) and the rule bytes between, found by one lookup by
// their low half-byte. A lookup of the exact rule bytes over two registers (VBMI's
// vpermi2b) ran no faster, and would leave out the processors without VBMI.
template <bool kNoEntities>
QUILIX_BLOCK_INLINE BlockMask ruleBytes(const Block& block) {
  if constexpr (kNoEntities) {
    return _mm512_cmple_epu8_mask(block.bytes, _mm512_set1_epi8(kLastRuleByteWithoutEntities));
  } else {
    const __m512i byLowHalf = _mm512_load_si512(kRuleBytesByLowHalfInLanes.bytes);
    return _mm512_cmplt_epi8_mask(block.bytes, _mm512_set1_epi8(' ')) |
           _mm512_cmpeq_epi8_mask(_mm512_shuffle_epi8(byLowHalf, block.bytes), block.bytes);
  }
}

#include "body/variants/bmi_blocks.h"
