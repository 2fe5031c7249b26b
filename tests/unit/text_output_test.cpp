/*
 * Writes through a TextOutput into a string sink and checks the bytes that come out after a flush.
 * The tests cover line ends, output that exceeds the buffer, a sink that starts to fail, and the
 * limit on a claim.
 */
#include "common/text_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support.h"

namespace quilix {
namespace {

using testing::StringSink;

TEST(TextOutput, EndsEveryLineFeedWithACarriageReturn) {
  StringSink sink;
  auto out = std::make_unique<TextOutput>(sink.sink());
  out->put('\n');
  out->write("a\nb\n\n");
  // A CR in the text passes unchanged and does not stand in for the one added at the line end,
  // hence "c\r\r\n".
  out->writeLine("c\r");
  out->put('\x80');
  out->write("\xff\r");
  ASSERT_TRUE(out->flush());
  EXPECT_EQ(sink.bytes, "\r\na\r\nb\r\n\r\nc\r\r\n\x80\xff\r");
}

TEST(TextOutput, DeliversMoreThanItsBufferInOrder) {
  StringSink sink;
  auto out = std::make_unique<TextOutput>(sink.sink());
  std::string expected;
  for (int i = 0; i < 100000; ++i) {
    const std::string text = std::to_string(i) + "\n";
    out->write(text);
    expected += std::to_string(i) + "\r\n";
  }
  ASSERT_TRUE(out->flush());
  EXPECT_EQ(sink.bytes, expected);
}

TEST(TextOutput, KeepsAFailureAndDeliversNothingAfterIt) {
  StringSink sink;
  // Room for exactly one full buffer: the block is taken, and the single "y" after it is refused.
  sink.room = TextOutput::kCapacity;
  sink.failWith = ENOSPC;
  auto out = std::make_unique<TextOutput>(sink.sink());
  const std::string block(TextOutput::kCapacity, 'x');
  out->write(block);
  ASSERT_TRUE(out->flush());
  out->write("y");
  EXPECT_FALSE(out->flush());
  EXPECT_TRUE(out->failed());
  EXPECT_EQ(out->error(), ENOSPC);
  // The sink would now accept "z", so its absence shows that the output itself remembers the
  // failure.
  sink.room = 100;
  out->write("z");
  EXPECT_FALSE(out->flush());
  EXPECT_EQ(sink.bytes, block);
}

// Room beyond the buffer would be written past its end: debug builds stop at the claim.
TEST(TextOutputDeathTest, ClaimsNoMoreThanItsBuffer) {
  StringSink sink;
  auto out = std::make_unique<TextOutput>(sink.sink());
  EXPECT_DEBUG_DEATH(out->claim(TextOutput::kCapacity + 1), "kCapacity");
}

}  // namespace
}  // namespace quilix
