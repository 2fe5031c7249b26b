// The body filter's block walk in portable code, for every processor.
#include "body/block_variants.h"
#include "body/variants/block.h"

namespace quilix::portable {
namespace {
#include "body/variants/portable_blocks.h"
}  // namespace
#include "body/variants/block_walk.h"

bool supported() {
  return true;
}

}  // namespace quilix::portable
