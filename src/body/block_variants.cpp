#include "body/block_variants.h"

#include <iterator>

namespace quilix {

namespace {

// Which variants are built: AVX-512 and AVX2 where the build asks for them
// (QUILIX_VARIANT_AVX512, QUILIX_VARIANT_AVX2), SSE2 on
// x86-64 and NEON on 64-bit ARM unless only the portable code is wanted, and the portable
// code always.
constexpr BlockVariant kVariants[] = {
#if defined(QUILIX_VARIANT_AVX512)
    {"avx512", avx512::supported, avx512::filterSpan},
#endif
#if defined(QUILIX_VARIANT_AVX2)
    {"avx2", avx2::supported, avx2::filterSpan},
#endif
#if !defined(QUILIX_PORTABLE) && defined(__SSE2__) && defined(__x86_64__)
    {"sse2", sse2::supported, sse2::filterSpan},
#endif
#if !defined(QUILIX_PORTABLE) && defined(__ARM_NEON) && defined(__aarch64__)
    {"neon", neon::supported, neon::filterSpan},
#endif
    {"portable", portable::supported, portable::filterSpan},
};
static_assert(std::size(kVariants) <= kMostBlockVariants);

const BlockVariant& fastestSupported() {
  for (const BlockVariant& variant : kVariants) {
    if (variant.supported()) return variant;
  }
  return kVariants[std::size(kVariants) - 1];
}

}  // namespace

BlockVariantList supportedBlockVariants() {
  BlockVariantList list{};
  for (const BlockVariant& variant : kVariants) {
    if (variant.supported()) list.items[list.size++] = &variant;
  }
  return list;
}

const BlockVariant* findBlockVariant(std::string_view name) {
  for (const BlockVariant* variant : supportedBlockVariants()) {
    if (name == variant->name) return variant;
  }
  return nullptr;
}

// Worked out at each call, from a few loads of what the processor has: no state to set up,
// so a converter made before this file's static constructors have run (from another
// program's own) gets the right variant too. Each converter asks once, when it is made.
const BlockVariant& chosenBlockVariant() {
  return fastestSupported();
}

}  // namespace quilix
