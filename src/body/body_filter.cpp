/*
 * Hands a span to the AVX2 walk when that is compiled in and the processor supports it, otherwise
 * to the plain walk.
 */
#include "body/body_filter.h"

#include "body/block_walk.h"

#if defined(QUILIX_WIDE_BLOCKS)
#include "body/wide_blocks.h"
#endif

namespace quilix {

void BodyFilter::filterSpan(const unsigned char* data, std::size_t size) {
#if defined(QUILIX_WIDE_BLOCKS)
  if (wide::available()) {
    wide::walkSpan(state_, settings_, out_, data, size);
    return;
  }
#endif
  walkSpan(state_, settings_, out_, data, size);
}

}  // namespace quilix
