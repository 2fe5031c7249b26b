// Tests that run once for each block variant this processor can run.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "body/block_variants.h"

namespace quilix::testing {

inline std::vector<const BlockVariant*> supportedVariants() {
  const BlockVariantList list = supportedBlockVariants();
  return {list.begin(), list.end()};
}

inline std::string variantName(const ::testing::TestParamInfo<const BlockVariant*>& info) {
  return info.param->name;
}

// A test suite whose tests take the variant as GetParam().
using VariantTest = ::testing::TestWithParam<const BlockVariant*>;

}  // namespace quilix::testing

namespace quilix {
// Names the variant in the messages of a failed test.
inline void PrintTo(const BlockVariant* variant, std::ostream* os) {
  *os << variant->name;
}
}  // namespace quilix

// Runs every test of `Suite` (derived from VariantTest) once for each supported variant.
#define QUILIX_TEST_EACH_VARIANT(Suite)                                                 \
  INSTANTIATE_TEST_SUITE_P(Variants, Suite,                                             \
                           ::testing::ValuesIn(::quilix::testing::supportedVariants()), \
                           ::quilix::testing::variantName)
