/*
 * Compares encodedForm with the reference model for all 256 byte values and names the byte where
 * the two differ.
 */
#include "body/encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "oracle/reference_form.h"

namespace quilix {
namespace {

TEST(Encoder, GivesEveryByteItsForm) {
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(std::string(encodedForm(static_cast<unsigned char>(c))),
              oracle::referenceForm(static_cast<unsigned char>(c)))
        << "byte " << c;
  }
}

}  // namespace
}  // namespace quilix
