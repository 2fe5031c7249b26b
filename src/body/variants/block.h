// What every variant of the block code shares: the block size, its mask, and the headers
// that its generic walk uses, all included before any variant opens its target region, so
// that nothing they define is compiled for a processor feature.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "body/filter_rules.h"
#include "body/stop_forms.h"
#include "common/text_output.h"

// The vector helpers of a variant are always inlined: called from code outside its target
// region they do not compile, instead of running with another calling convention.
#define QUILIX_BLOCK_INLINE inline __attribute__((always_inline))

namespace quilix {

// A block is 64 bytes in every variant, and its mask has one bit a byte, in byte order.
inline constexpr std::size_t kBlockSize = 64;
using BlockMask = std::uint64_t;
static_assert(kBlockSize == 8 * sizeof(BlockMask));

// With entities off, every rule byte is at most this one, and all of them are below the
// space: the variants mark every byte up to it.
inline constexpr unsigned char kLastRuleByteWithoutEntities = lastRuleByte<true>();
static_assert(kLastRuleByteWithoutEntities < ' ');

// With entities on, the rule bytes from the space to 0x7F by their low half-byte, for the
// variants that find them with one table lookup: each has a low half of its own, and a 0
// stands where there is none (the byte 0 is a rule byte anyway).
struct RuleBytesByLowHalf {
  char bytes[16];
  bool oneEach;  // no two of them share a low half
};
constexpr RuleBytesByLowHalf buildRuleBytesByLowHalf() {
  RuleBytesByLowHalf table{{}, true};
  for (int c = 0; c < 256; ++c) {
    if (!kByteClasses<false>.isRuleByte[c]) continue;
    if (c < ' ' || c >= 0x80) continue;
    if (table.bytes[c & 15] != 0) table.oneEach = false;
    table.bytes[c & 15] = static_cast<char>(c);
  }
  return table;
}
inline constexpr RuleBytesByLowHalf kRuleBytesByLowHalf = buildRuleBytesByLowHalf();
static_assert(kRuleBytesByLowHalf.oneEach && kByteClasses<false>.isRuleByte[0]);

// The bits of `mask` from `offset` (0 to 255) on, with shifts; a variant whose processor has
// BMI2 names its own `keepFrom`, and the others take this one or the table below.
QUILIX_BLOCK_INLINE constexpr BlockMask keepFromByShift(BlockMask mask, std::int64_t offset) {
  assert(offset >= 0 && offset < 256);
  return offset < 64 ? mask >> offset << offset : 0;
}

// The same from a table of the masks from each offset on, worked out by the shifts: an AND
// with a load. On x86-64 without BMI2, shifts by a register and the test for offsets past
// the block take six instructions (the SSE2 walk runs 10 to 12 % more instructions with them
// on prose, the portable walk 4 to 5 %, with more mispredictions from its test of the offset).
struct KeepFromMasks {
  BlockMask from[256];
};
constexpr KeepFromMasks buildKeepFromMasks() {
  KeepFromMasks masks{};
  for (std::int64_t offset = 0; offset < 256; ++offset)
    masks.from[offset] = keepFromByShift(~BlockMask{0}, offset);
  return masks;
}
inline constexpr KeepFromMasks kKeepFromMasks = buildKeepFromMasks();

QUILIX_BLOCK_INLINE BlockMask keepFromByTable(BlockMask mask, std::int64_t offset) {
  assert(offset >= 0 && offset < 256);
  return mask & kKeepFromMasks.from[offset];
}

// The bits of `mask` but its two lowest, by clearing the lowest bit twice. Each variant
// names its own `withoutLowestTwo(mask, offset)`, where the two lie before `offset` and no
// other bit does: this, or keepFrom at `offset`, whichever costs it fewer instructions.
QUILIX_BLOCK_INLINE constexpr BlockMask withoutLowestTwoByClears(BlockMask mask) {
  const BlockMask withoutLowest = mask & (mask - 1);
  return withoutLowest & (withoutLowest - 1);
}

// The index of the lowest bit of `mask`, or the block size for none; a variant whose
// processor counts trailing zeros in one instruction names its own `indexOfLowest`.
QUILIX_BLOCK_INLINE std::size_t indexOfLowestByBits(BlockMask mask) {
  return mask == 0 ? kBlockSize : static_cast<std::size_t>(__builtin_ctzll(mask));
}

// A stop form's text, copied whole; a variant with 32-byte registers names its own
// `copyStopText`, a move of one register, and the others take this one.
QUILIX_BLOCK_INLINE void copyStopTextByBytes(char* to, const StopForm& form) {
  std::memcpy(to, form.text, sizeof form.text);
}

}  // namespace quilix
