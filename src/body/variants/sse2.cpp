// The body filter's block walk for x86-64 processors, all of which have SSE2.
#include <emmintrin.h>

#include "body/block_variants.h"
#include "body/variants/block.h"

namespace quilix::sse2 {
namespace {
#include "body/variants/sse2_blocks.h"
}  // namespace
#include "body/variants/block_walk.h"

bool supported() {
  return true;
}

}  // namespace quilix::sse2
