// The body filter's block walk for processors with AVX-512 BW.
#include <immintrin.h>

#include "body/block_variants.h"
#include "body/variants/block.h"

// The AVX-512 region opens after every shared header, so that nothing they define takes
// AVX-512.
#include "body/variants/avx512_begin.h"

namespace quilix::avx512 {
namespace {
#include "body/variants/avx512_blocks.h"
}  // namespace
#include "body/variants/block_walk.h"
}  // namespace quilix::avx512

#include "body/variants/avx512_end.h"

namespace quilix::avx512 {

bool supported() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
}

}  // namespace quilix::avx512
