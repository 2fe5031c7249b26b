// The block code for AVX-512: a block is one 64-byte register, and its masks come straight
// from the compares into mask registers. Included inside the AVX-512 region and namespace of
// avx512.cpp.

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

// The rule bytes with entities from 0 to 0x7F, as a 128-byte table with the top bit of each
// of them set, for VBMI's lookup over two registers; every byte from 0x80 on is a rule byte
// with entities, and has its own top bit set.
struct RuleByteLookup {
  char low[64];
  char high[64];
};
constexpr RuleByteLookup buildRuleByteLookup() {
  RuleByteLookup lookup{};
  for (int c = 0; c < 64; ++c) {
    lookup.low[c] = kByteClasses<false>.isRuleByte[c] ? '\x80' : 0;
    lookup.high[c] = kByteClasses<false>.isRuleByte[c + 64] ? '\x80' : 0;
  }
  return lookup;
}
constexpr bool everyByteFrom0x80IsARuleByte() {
  for (int c = 0x80; c < 256; ++c)
    if (!kByteClasses<false>.isRuleByte[c]) return false;
  return true;
}
static_assert(everyByteFrom0x80IsARuleByte());
alignas(64) inline constexpr RuleByteLookup kRuleByteLookup = buildRuleByteLookup();

// The bytes that need the rules or end the text: with entities off every byte up to
// kLastRuleByteWithoutEntities, with entities on exactly the rule bytes, from the table.
template <bool kNoEntities>
QUILIX_BLOCK_INLINE BlockMask ruleBytes(const Block& block) {
  if constexpr (kNoEntities) {
    return _mm512_cmple_epu8_mask(block.bytes, _mm512_set1_epi8(kLastRuleByteWithoutEntities));
  } else {
    const __m512i found =
        _mm512_permutex2var_epi8(_mm512_load_si512(kRuleByteLookup.low), block.bytes,
                                 _mm512_load_si512(kRuleByteLookup.high));
    return _mm512_movepi8_mask(_mm512_or_si512(found, block.bytes));
  }
}

// The bits of `mask` from `offset` (0 to 255) on: BMI2's bzhi keeps the bits below it (all
// of them from 64 on), which are cleared.
QUILIX_BLOCK_INLINE BlockMask keepFrom(BlockMask mask, std::int64_t offset) {
  assert(offset >= 0 && offset < 256);
  return mask ^ _bzhi_u64(mask, static_cast<unsigned>(offset));
}

// A stop form's text in one move: the forms are aligned to their size.
QUILIX_BLOCK_INLINE void copyStopText(char* to, const StopForm& form) {
  static_assert(sizeof form.text == sizeof(__m256i) && alignof(StopForm) % sizeof(__m256i) == 0);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                      _mm256_load_si256(reinterpret_cast<const __m256i*>(form.text)));
}

// The index of the lowest bit of `mask`, or 64 for none: BMI1's tzcnt.
QUILIX_BLOCK_INLINE std::size_t indexOfLowest(BlockMask mask) {
  return static_cast<std::size_t>(_tzcnt_u64(mask));
}
