// The block walk compiled for AVX2. Only the code defined after the shared headers is built
// for AVX2, so that nothing the rest of the program might share, such as an inline helper
// that the compiler emits here, can carry AVX2 instructions to a processor without them.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "body/body_filter.h"
#include "body/encoder.h"
#include "body/wide_blocks.h"
#include "cli/settings.h"
#include "cli/text_output.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#elif defined(__GNUC__)
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#define QUILIX_BLOCKS_FOR_AVX2 1

#include "body/block_walk.h"

#if !defined(QUILIX_BLOCKS_AVX2)
#error "the block code was included before the AVX2 region"
#endif

namespace quilix::wide {

void walkSpan(FilterState& state, const Settings& settings, TextOutput& output,
              const unsigned char* data, std::size_t size) {
  quilix::walkSpan(state, settings, output, data, size);
}

}  // namespace quilix::wide

#if defined(__clang__)
#pragma clang attribute pop
#elif defined(__GNUC__)
#pragma GCC pop_options
#endif

namespace quilix::wide {

bool available() {
  return __builtin_cpu_supports("avx2");
}

}  // namespace quilix::wide
