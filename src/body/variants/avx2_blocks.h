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

// The bytes that may need the rules: controls and white space other than the space, and
// with entities on also 0x80 to 0xFF (one signed compare takes them with the bytes below
// 0x20) and the markup characters.
template <bool kRaw>
QUILIX_BLOCK_INLINE __m256i ruleBytesOf(__m256i v) {
  if constexpr (kRaw) {
    const __m256i lastLineByte = _mm256_set1_epi8('\r');
    return _mm256_cmpeq_epi8(_mm256_min_epu8(v, lastLineByte), v);
  } else {
    const __m256i low = _mm256_cmpgt_epi8(_mm256_set1_epi8(' '), v);
    // '<' and '>' differ only in bit 1, '"' and '&' only in bit 2.
    const __m256i angle =
        _mm256_cmpeq_epi8(_mm256_or_si256(v, _mm256_set1_epi8(0x02)), _mm256_set1_epi8('>'));
    const __m256i quoteOrAmp =
        _mm256_cmpeq_epi8(_mm256_or_si256(v, _mm256_set1_epi8(0x04)), _mm256_set1_epi8('&'));
    return _mm256_or_si256(low, _mm256_or_si256(angle, quoteOrAmp));
  }
}

template <bool kRaw>
QUILIX_BLOCK_INLINE BlockMask ruleBytes(const Block& block) {
  return bitsOf(ruleBytesOf<kRaw>(block.low), ruleBytesOf<kRaw>(block.high));
}

QUILIX_BLOCK_INLINE BlockMask spaceBytes(const Block& block) {
  const __m256i space = _mm256_set1_epi8(' ');
  return bitsOf(_mm256_cmpeq_epi8(block.low, space), _mm256_cmpeq_epi8(block.high, space));
}
