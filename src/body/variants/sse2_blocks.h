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

QUILIX_BLOCK_INLINE BlockMask spaceBytes(const Block& block) {
  __m128i found[4];
  for (int i = 0; i < 4; ++i) found[i] = _mm_cmpeq_epi8(block.r[i], _mm_set1_epi8(' '));
  return bitsOf(found);
}

// With entities on, a superset of the bytes that need the rules among 16, each with its top
// bit set: every byte up to '&' and from 0x80 on, and '<', ';' and '>'. Adding 0x19 with
// signed saturation keeps the bytes from 0x80 on negative or brings them below 0x19, and
// lifts those up to '&' to at most 0x3F; an XOR with 0x15 keeps all of these below 0x40 and
// brings '<', ';' and '>' to 0x40 to 0x42, and no other byte below 0x43. Three operations,
// where the exact test takes seven. The space is among them and is taken out again; '!',
// '#', '$', '%' and ';', rare in prose, stop the walk needlessly (see block_walk.h).
QUILIX_BLOCK_INLINE __m128i ruleBytesAmong16(__m128i v) {
  const __m128i lifted = _mm_adds_epi8(v, _mm_set1_epi8(0x19));
  return _mm_subs_epi8(_mm_xor_si128(lifted, _mm_set1_epi8(0x15)), _mm_set1_epi8(0x43));
}

// The bytes that may need the rules or end the text: with entities off those up to
// kLastRuleByteWithoutEntities, with entities on those found above.
template <bool kNoEntities>
QUILIX_BLOCK_INLINE BlockMask ruleBytes(const Block& block) {
  __m128i found[4];
  for (int i = 0; i < 4; ++i) {
    const __m128i v = block.r[i];
    if constexpr (kNoEntities) {
      found[i] = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(kLastRuleByteWithoutEntities)), v);
    } else {
      found[i] = ruleBytesAmong16(v);
    }
  }
  if constexpr (kNoEntities) {
    return bitsOf(found);
  } else {
    return bitsOf(found) ^ spaceBytes(block);
  }
}

QUILIX_BLOCK_INLINE BlockMask keepFrom(BlockMask mask, std::int64_t offset) {
  return keepFromByTable(mask, offset);
}

// The table's AND: two clears of the lowest bit take four instructions without BMI1.
QUILIX_BLOCK_INLINE BlockMask withoutLowestTwo(BlockMask mask, std::int64_t offset) {
  return keepFrom(mask, offset);
}

QUILIX_BLOCK_INLINE void copyStopText(char* to, const StopForm& form) {
  copyStopTextByBytes(to, form);
}

// The index of the lowest bit of `mask`, or 64 for none, without a branch: bsf sets the zero
// flag for an empty mask on every processor (its result is then undefined by one maker's
// manual), and the conditional move puts 64 in its place. Plain bsf, not the rep encoding,
// so that it runs as bsf, and sets that flag, on processors with BMI1 too. From
// `mask == 0 ? 64 : ctz` GCC 12 builds six instructions and clang 14 a branch: the walk then
// runs 5 to 6 % more instructions on prose. The 64 is read from memory, so that the walk
// holds no register for it (0.5 % fewer instructions on prose).
QUILIX_BLOCK_INLINE std::size_t indexOfLowest(BlockMask mask) {
  static constexpr std::uint64_t kEmpty = kBlockSize;
  std::uint64_t index;
  __asm__("bsfq %1, %0\n\tcmovzq %2, %0" : "=&r"(index) : "r"(mask), "m"(kEmpty) : "cc");
  return index;
}
