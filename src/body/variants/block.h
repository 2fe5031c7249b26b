// What every variant of the block code shares: the block size, its mask, and the headers
// that its generic walk uses, all included before any variant opens its target region, so
// that nothing they define is compiled for a processor feature.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "body/filter_rules.h"
#include "body/stop_forms.h"
#include "cli/text_output.h"

// The vector helpers of a variant are always inlined: called from code outside its target
// region they do not compile, instead of running with another calling convention.
#define QUILIX_BLOCK_INLINE inline __attribute__((always_inline))

namespace quilix {

// A block is 64 bytes in every variant, and its mask has one bit a byte, in byte order.
inline constexpr std::size_t kBlockSize = 64;
using BlockMask = std::uint64_t;

}  // namespace quilix
