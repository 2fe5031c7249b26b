// The block code for SSE2: a block is four 16-byte registers. Included inside the namespace
// of sse2.cpp.

struct Block {
  __m128i r[4];
};

QUILIX_BLOCK_INLINE Block loadBlock(const unsigned char* p) {
  Block block;
  for (int i = 0; i < 4; ++i)
    block.r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
  return block;
}

QUILIX_BLOCK_INLINE void storeBlock(char* p, const Block& block) {
  for (int i = 0; i < 4; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * i), block.r[i]);
}

QUILIX_BLOCK_INLINE BlockMask bitsOf(const __m128i (&r)[4]) {
  BlockMask mask = 0;
  for (int i = 0; i < 4; ++i)
    mask |= static_cast<BlockMask>(static_cast<std::uint32_t>(_mm_movemask_epi8(r[i]))) << (16 * i);
  return mask;
}

// The bytes that may need the rules, as for AVX2 (see avx2_blocks.h).
template <bool kRaw>
QUILIX_BLOCK_INLINE BlockMask ruleBytes(const Block& block) {
  __m128i found[4];
  for (int i = 0; i < 4; ++i) {
    const __m128i v = block.r[i];
    if constexpr (kRaw) {
      found[i] = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(kLastRawStopByte)), v);
    } else {
      const __m128i low = _mm_subs_epi8(v, _mm_set1_epi8(' '));
      const __m128i angle =
          _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x02)), _mm_set1_epi8('>'));
      const __m128i quoteOrAmp =
          _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(0x04)), _mm_set1_epi8('&'));
      found[i] = _mm_or_si128(low, _mm_or_si128(angle, quoteOrAmp));
    }
  }
  return bitsOf(found);
}

QUILIX_BLOCK_INLINE BlockMask spaceBytes(const Block& block) {
  __m128i found[4];
  for (int i = 0; i < 4; ++i) found[i] = _mm_cmpeq_epi8(block.r[i], _mm_set1_epi8(' '));
  return bitsOf(found);
}

QUILIX_BLOCK_INLINE BlockMask keepFrom(BlockMask mask, std::int64_t offset) {
  return keepFromByTable(mask, offset);
}

QUILIX_BLOCK_INLINE void copyStopText(char* to, const StopForm& form) {
  copyStopTextByBytes(to, form);
}

QUILIX_BLOCK_INLINE std::size_t indexOfLowest(BlockMask mask) {
  return indexOfLowestByBits(mask);
}
