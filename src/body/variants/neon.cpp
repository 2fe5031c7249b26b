// The body filter's block walk for 64-bit ARM processors, all of which have NEON.
#include <arm_neon.h>

#include "body/block_variants.h"
#include "body/variants/block.h"

namespace quilix::neon {
namespace {
#include "body/variants/neon_blocks.h"
}  // namespace
#include "body/variants/block_walk.h"

bool supported() {
  return true;
}

}  // namespace quilix::neon
