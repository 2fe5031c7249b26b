// The block code for NEON on 64-bit ARM: a block is four 16-byte registers. Included inside
// the namespace of neon.cpp.

struct Block {
  uint8x16_t r[4];
};

QUILIX_BLOCK_INLINE Block loadBlock(const unsigned char* p) {
  return Block{{vld1q_u8(p), vld1q_u8(p + 16), vld1q_u8(p + 32), vld1q_u8(p + 48)}};
}

QUILIX_BLOCK_INLINE void storeBlock(char* p, const Block& block) {
  auto* bytes = reinterpret_cast<unsigned char*>(p);
  for (int i = 0; i < 4; ++i) vst1q_u8(bytes + 16 * i, block.r[i]);
}

// NEON has no movemask: each byte keeps the one bit of its place in an 8-byte group, and
// three rounds of pairwise adds gather the bits of all four registers in one word.
QUILIX_BLOCK_INLINE BlockMask bitsOf(const uint8x16_t (&r)[4]) {
  const uint8x16_t places = vreinterpretq_u8_u64(vdupq_n_u64(0x8040201008040201ULL));
  uint8x16_t sum = vpaddq_u8(vpaddq_u8(vandq_u8(r[0], places), vandq_u8(r[1], places)),
                             vpaddq_u8(vandq_u8(r[2], places), vandq_u8(r[3], places)));
  sum = vpaddq_u8(sum, sum);
  return vgetq_lane_u64(vreinterpretq_u64_u8(sum), 0);
}

// The bytes that may need the rules, as for AVX2 (see avx2_blocks.h).
template <bool kNoEntities>
QUILIX_BLOCK_INLINE BlockMask ruleBytes(const Block& block) {
  uint8x16_t found[4];
  for (int i = 0; i < 4; ++i) {
    const uint8x16_t v = block.r[i];
    if constexpr (kNoEntities) {
      found[i] = vcleq_u8(v, vdupq_n_u8(kLastRuleByteWithoutEntities));
    } else {
      const uint8x16_t low = vcltq_s8(vreinterpretq_s8_u8(v), vdupq_n_s8(' '));
      const uint8x16_t angle = vceqq_u8(vorrq_u8(v, vdupq_n_u8(0x02)), vdupq_n_u8('>'));
      const uint8x16_t quoteOrAmp = vceqq_u8(vorrq_u8(v, vdupq_n_u8(0x04)), vdupq_n_u8('&'));
      found[i] = vorrq_u8(low, vorrq_u8(angle, quoteOrAmp));
    }
  }
  return bitsOf(found);
}

QUILIX_BLOCK_INLINE BlockMask spaceBytes(const Block& block) {
  uint8x16_t found[4];
  for (int i = 0; i < 4; ++i) found[i] = vceqq_u8(block.r[i], vdupq_n_u8(' '));
  return bitsOf(found);
}

QUILIX_BLOCK_INLINE BlockMask keepFrom(BlockMask mask, std::int64_t offset) {
  return keepFromByShift(mask, offset);
}

// By the cut: with two clears the walk's code came out longer.
QUILIX_BLOCK_INLINE BlockMask withoutLowestTwo(BlockMask mask, std::int64_t offset) {
  return keepFrom(mask, offset);
}

QUILIX_BLOCK_INLINE void copyStopText(char* to, const StopForm& form) {
  copyStopTextByBytes(to, form);
}

QUILIX_BLOCK_INLINE std::size_t indexOfLowest(BlockMask mask) {
  return indexOfLowestByBits(mask);
}
