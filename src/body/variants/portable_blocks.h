// The portable block code: a block is the address of 64 bytes of input, classified eight
// bytes at a time in a 64-bit word (each byte's finding in its top bit), and the eight top
// bits gathered with one multiply. The words are read from the input itself: a copy of the
// block, which the compilers kept on the stack, cost 4 % more instructions. Included inside
// the namespace of portable.cpp.

struct Block {
  const unsigned char* bytes;
};

QUILIX_BLOCK_INLINE Block loadBlock(const unsigned char* p) {
  return Block{p};
}

QUILIX_BLOCK_INLINE void storeBlock(char* p, const Block& block) {
  std::memcpy(p, block.bytes, kBlockSize);
}

constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;
constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;
constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;

// Eight bytes with the first in the lowest place, whatever the processor's byte order.
QUILIX_BLOCK_INLINE std::uint64_t wordAt(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

// Top bits of the bytes below `limit` (at most 0x80), ignoring each byte's top bit.
QUILIX_BLOCK_INLINE std::uint64_t lowBitsBelow(std::uint64_t word, unsigned limit) {
  return ~((word & kLowBits) + kEachByte * (0x80 - limit)) & kTopBits;
}

// Top bits of the bytes other than `c`, which is below 0x80: those whose low seven bits differ
// from its, and those with the top bit set. The word's low bits are those that the rule bytes'
// tests take too.
QUILIX_BLOCK_INLINE std::uint64_t otherThan(std::uint64_t word, unsigned char c) {
  assert(c < 0x80);
  return ((((word & kLowBits) ^ (kEachByte * c)) + kLowBits) | word) & kTopBits;
}

// The eight top bits of a word, its only bits, as the low eight bits of the result, in byte
// order.
QUILIX_BLOCK_INLINE BlockMask gathered(std::uint64_t topBits) {
  return (topBits * 0x0002040810204081ULL) >> 56;
}

// The spaces as the complement of the bytes other than the space: one NOT a block, where a
// test for the space itself took one a word.
QUILIX_BLOCK_INLINE BlockMask spaceBytes(const Block& block) {
  BlockMask others = 0;
  for (std::size_t i = 0; i < kBlockSize; i += 8)
    others |= gathered(otherThan(wordAt(block.bytes + i), ' ')) << i;
  return ~others;
}

// The bytes that may need the rules or end the text: with entities off those up to
// kLastRuleByteWithoutEntities; with entities on a superset of those that need them, every byte up
// to '&' and from 0x80 on, and those from '<' to '>': two range tests on the same low seven bits,
// where a test of '<' and '>' alone took three operations more a word. The space is among them
// and is taken out again; '!', '#', '$', '%' and '=', rare in prose, stop the walk needlessly
// (see block_walk.h).
//
// With entities on, the bytes other than the space are found word by word with the rule bytes,
// as spaceBytes finds them: GCC takes them from here, where the words' low bits are at hand,
// and spilled those bits to the stack when each mask had a loop of its own.
template <bool kNoEntities>
QUILIX_BLOCK_INLINE BlockMask ruleBytes(const Block& block) {
  BlockMask mask = 0;
  BlockMask others = 0;
  for (std::size_t i = 0; i < kBlockSize; i += 8) {
    const std::uint64_t word = wordAt(block.bytes + i);
    if constexpr (kNoEntities) {
      mask |= gathered(lowBitsBelow(word, kLastRuleByteWithoutEntities + 1) & ~word) << i;
    } else {
      const std::uint64_t found = lowBitsBelow(word, '&' + 1) | (word & kTopBits) |
                                  lowBitsBelow((word & kLowBits) ^ kEachByte * '<', '>' - '<' + 1);
      mask |= gathered(found) << i;
      others |= gathered(otherThan(word, ' ')) << i;
    }
  }
  if constexpr (kNoEntities) {
    return mask;
  } else {
    return mask & others;
  }
}

// By the table: the cut by shifts tests for offsets past the block with a branch.
QUILIX_BLOCK_INLINE BlockMask keepFrom(BlockMask mask, std::int64_t offset) {
  return keepFromByTable(mask, offset);
}

// The table's AND, one instruction where two clears take four.
QUILIX_BLOCK_INLINE BlockMask withoutLowestTwo(BlockMask mask, std::int64_t offset) {
  return keepFrom(mask, offset);
}

QUILIX_BLOCK_INLINE void copyStopText(char* to, const StopForm& form) {
  copyStopTextByBytes(to, form);
}

QUILIX_BLOCK_INLINE std::size_t indexOfLowest(BlockMask mask) {
  return indexOfLowestByBits(mask);
}
