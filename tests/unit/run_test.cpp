// The program's run sequence over the converter: what it reads, when it writes, and the exit
// status of each way a run ends.
#include "cli/run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support.h"

namespace quilix {
namespace {

using testing::ChunkedSource;
using testing::dosLines;
using testing::settingsFor;

// A sink that notes how much of the source had been read at each delivery, and fails at the
// delivery numbered `failAt` (from 1; 0 for never).
struct WatchingSink {
  const ChunkedSource* source;
  std::size_t failAt = 0;
  std::string bytes{};
  std::vector<std::size_t> readAt{};

  static int deliver(void* context, const char* data, std::size_t size) {
    auto* self = static_cast<WatchingSink*>(context);
    self->readAt.push_back(self->source->offset);
    if (self->readAt.size() == self->failAt) return ENOSPC;
    self->bytes.append(data, size);
    return 0;
  }
};

struct RunOutcome {
  int status;
  WatchingSink sink;
};

RunOutcome run(ChunkedSource& source, bool pipe, const char* letters, std::size_t failAt = 0) {
  RunOutcome result{-1, WatchingSink{&source, failAt}};
  const std::tm time = testing::fixedTime();
  const quilix_options options{letters, nullptr, &time};
  quilix_converter* converter = quilix_new(&options, WatchingSink::deliver, &result.sink);
  TextInput in(pipe ? source.pipeSource() : source.source());
  result.status = runConversion(converter, in);
  quilix_free(converter);
  return result;
}

TEST(Run, ReadsNothingAfterTheEndOfText) {
  // A read after the end of text would fail; the run never makes it.
  ChunkedSource source{
      "ab\x1a"
      "cd",
      {3, 2},
      EIO};
  const RunOutcome r = run(source, false, "sd");
  EXPECT_EQ(r.status, kCompleted);
  EXPECT_EQ(source.piece, 1u);
  EXPECT_EQ(r.sink.bytes, dosLines("\n<P>\nab"));
}

TEST(Run, LeavesOutTheTrailerAfterAReadError) {
  ChunkedSource source{"ab", {1}, EISDIR};
  const RunOutcome r = run(source, false, "");
  EXPECT_EQ(r.status, kFailed);
  EXPECT_NE(r.sink.bytes.find(dosLines("\n<P>\nab")), std::string::npos);
  EXPECT_EQ(r.sink.bytes.find("Raw file generated"), std::string::npos);
  EXPECT_EQ(r.sink.bytes.find("</HTML>"), std::string::npos);
}

TEST(Run, WritesWhatIsConvertedBeforeAReadThatWouldWait) {
  // From a pipe that is never ready, every read waits: the opening goes out before the
  // first read, and each piece's text before the next read.
  ChunkedSource paused{"one\r\ntwo\r\n", {5}};
  paused.waits = true;
  const RunOutcome r = run(paused, true, "");
  EXPECT_EQ(r.status, kCompleted);
  EXPECT_EQ(r.sink.readAt, (std::vector<std::size_t>{0, 5, 10, 10}));
  EXPECT_EQ(r.sink.bytes, testing::convert(settingsFor(""), "one\r\ntwo\r\n"));

  // Input that is ready, and a file, go out in one block at the end.
  ChunkedSource ready{"one\r\ntwo\r\n", {5}};
  EXPECT_EQ(run(ready, true, "").sink.readAt, (std::vector<std::size_t>{10}));
  EXPECT_GE(ready.waitChecks, 3u);
  ChunkedSource file{"one\r\ntwo\r\n", {5}};
  EXPECT_EQ(run(file, false, "").sink.readAt, (std::vector<std::size_t>{10}));
}

TEST(Run, EndsAtOnceWhenTheOutputFailsWhileTheInputWaits) {
  ChunkedSource paused{"one\r\ntwo\r\n", {5}};
  paused.waits = true;
  const RunOutcome r = run(paused, true, "", 2);
  EXPECT_EQ(r.status, kFailed);
  EXPECT_EQ(paused.offset, 5u) << "no read after the failed write";
  EXPECT_EQ(r.sink.readAt.size(), 2u);
}

}  // namespace
}  // namespace quilix
