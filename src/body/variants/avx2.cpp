// The body filter's block walk for processors with AVX2.
#include <immintrin.h>

#include "body/block_variants.h"
#include "body/variants/block.h"

// The AVX2 region opens after every shared header, so that nothing they define takes AVX2.
#include "body/variants/avx2_begin.h"

namespace quilix::avx2 {
namespace {
#include "body/variants/avx2_blocks.h"
}  // namespace
#include "body/variants/block_walk.h"
}  // namespace quilix::avx2

#include "body/variants/avx2_end.h"

namespace quilix::avx2 {

bool supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2");
}

}  // namespace quilix::avx2
