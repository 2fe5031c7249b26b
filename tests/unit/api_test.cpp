// The library's C interface: what it refuses, how it feeds and writes, a failing writer,
// the end of text, and converters on several threads at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "quilix.h"
#include "support.h"

namespace quilix {
namespace {

using testing::convert;
using testing::settingsFor;

// A writer that keeps what it is given, and fails with `failWith` at the call numbered
// `failAt` (from 1; 0 for never).
struct RecordingWriter {
  std::size_t failAt = 0;
  int failWith = 0;
  std::string bytes{};
  // Holds one entry per call, the failing call included, so its length is the number of the
  // current call as well as the count of all writes.
  std::vector<std::size_t> sizes{};

  static int write(void* context, const char* data, std::size_t size) {
    auto* self = static_cast<RecordingWriter*>(context);
    self->sizes.push_back(size);
    // The size is recorded before this check, so calls count from 1 and a failAt of 0 matches none
    // of them. The failing call's data is not appended: bytes holds just what the writer accepted.
    if (self->sizes.size() == self->failAt) return self->failWith;
    self->bytes.append(data, size);
    return 0;
  }
};

// optionsFor hands out the address of this object, so it needs to outlive the options, and the
// threads of the last test share it. No test writes to it.
std::tm kTime = testing::fixedTime();

// The options carry the caller's pointers, so a title built in a std::string has to stay alive and
// unchanged while they are in use.
quilix_options optionsFor(const char* flags, const char* title = nullptr) {
  return quilix_options{flags, title, &kTime};
}

// Prose with every kind of byte the rules treat apart, some kilobytes of it.
std::string mixedText() {
  std::string text;
  for (int i = 0; i < 40; ++i) {
    // A hex escape takes in all the hex digits that follow it, so the character after each one
    // here must not be 0-9 or a-f: "\x93quoted" works, but a word starting with "a" would change
    // the byte.
    text += "Price: 10 <EUR> & \"more\"\r\n\xe9t\xe9 \x93quoted\x94\t\x01 line ";
    text += std::to_string(i) + "\r\n";
    // The line before has already ended, so this second line end makes a blank line and thus a new
    // paragraph.
    if (i % 3 == 0) text += "\r\n";
    // Sixty letters pass column 40, so the space after them breaks the line. The bare LF pair then
    // gives a blank line without CR bytes.
    if (i % 7 == 0) text += std::string(60, 'w') + " \n\n";
  }
  return text;
}

TEST(Api, RefusesWhatTheProgramAnswersWithItsUsageScreen) {
  RecordingWriter writer;
  // One unknown letter is enough to refuse the whole string, as "d?e" shows, and case counts: "D"
  // is refused while "d" is accepted below.
  for (const char* flags : {"?", "x", "D", "d?e", "-", "-d", "Notes", " "}) {
    const quilix_options options = optionsFor(flags);
    EXPECT_EQ(quilix_new(&options, RecordingWriter::write, &writer), nullptr) << flags;
    EXPECT_EQ(quilix_convert(&options, "a", 1, RecordingWriter::write, &writer), -1) << flags;
  }
  const quilix_options fine = optionsFor("Tedhsti");
  EXPECT_EQ(quilix_new(&fine, nullptr, nullptr), nullptr) << "a NULL writer";
  // Checked before any converter is fed, since the finish further down may write to this same
  // writer.
  EXPECT_TRUE(writer.sizes.empty());
  // Null options are accepted too. The cast gives both list elements one type, without which the
  // loop's list could not be deduced.
  for (const quilix_options* options : {&fine, static_cast<const quilix_options*>(nullptr)}) {
    quilix_converter* converter = quilix_new(options, RecordingWriter::write, &writer);
    EXPECT_NE(converter, nullptr);
    quilix_free(converter);
  }
  quilix_free(nullptr);
  EXPECT_EQ(quilix_feed(nullptr, "a", 1), -1);
  quilix_converter* converter = quilix_new(&fine, RecordingWriter::write, &writer);
  // This refusal does not stick: the same converter still takes an empty feed and finishes with 0,
  // unlike after a writer's failure.
  EXPECT_EQ(quilix_feed(converter, nullptr, 1), -1) << "NULL data with a size";
  EXPECT_EQ(quilix_feed(converter, nullptr, 0), 0);
  EXPECT_EQ(quilix_finish(converter), 0);
  quilix_free(converter);
  EXPECT_EQ(quilix_flush(nullptr), -1);
  EXPECT_EQ(quilix_finish(nullptr), -1);
  EXPECT_EQ(quilix_text_ended(nullptr), 0);
  EXPECT_STREQ(quilix_version(), "2.2");
}

TEST(Api, GivesTheSameBytesForPiecesOfEverySize) {
  const std::string text = mixedText();
  for (const char* letters : {"", "ti", "e", "T"}) {
    const auto settings = settingsFor(letters, "Notes");
    const std::string whole = convert(settings, text);
    for (std::size_t piece = 1; piece <= 100; ++piece)
      ASSERT_EQ(convert(settings, text, {piece}), whole) << letters << ", pieces of " << piece;
    // quilix_convert in one call, and empty pieces between the others.
    RecordingWriter writer;
    const quilix_options options = optionsFor(letters, "Notes");
    ASSERT_EQ(quilix_convert(&options, text.data(), text.size(), RecordingWriter::write, &writer),
              0);
    EXPECT_EQ(writer.bytes, whole) << letters;
    RecordingWriter gaps;
    quilix_converter* converter = quilix_new(&options, RecordingWriter::write, &gaps);
    // The pieces are 7 bytes, the last one cut to what is left, and an empty feed after each must
    // leave the paragraph and column state alone.
    for (std::size_t at = 0; at < text.size(); at += 7) {
      ASSERT_EQ(
          quilix_feed(converter, text.data() + at, std::min<std::size_t>(7, text.size() - at)), 0);
      ASSERT_EQ(quilix_feed(converter, nullptr, 0), 0);
    }
    ASSERT_EQ(quilix_finish(converter), 0);
    quilix_free(converter);
    EXPECT_EQ(gaps.bytes, whole) << letters;
  }
}

TEST(Api, FlushWritesEverythingConvertedSoFar) {
  RecordingWriter writer;
  const quilix_options options = optionsFor("sd");
  quilix_converter* converter = quilix_new(&options, RecordingWriter::write, &writer);
  EXPECT_TRUE(writer.sizes.empty()) << "nothing is written before it is asked for";
  ASSERT_EQ(quilix_feed(converter, "ab\r\n", 4), 0);
  ASSERT_EQ(quilix_flush(converter), 0);
  // The CR is dropped and the LF becomes a space, hence "ab " with nothing after it yet.
  EXPECT_EQ(writer.bytes, "\r\n<P>\r\nab ");
  ASSERT_EQ(quilix_flush(converter), 0);
  EXPECT_EQ(writer.sizes.size(), 1u) << "an empty buffer is not written";
  // The LF that ended "ab" came before the flush and this one makes the line blank, so the closing
  // and opening marks appear only if the flush kept the paragraph state.
  ASSERT_EQ(quilix_feed(converter, "\r\ncd", 4), 0);
  ASSERT_EQ(quilix_finish(converter), 0);
  quilix_free(converter);
  EXPECT_EQ(writer.bytes, "\r\n<P>\r\nab \r\n</P>\r\n\r\n<P>\r\ncd");
}

TEST(Api, WritesInLargeBlocks) {
  std::string text;
  while (text.size() < (4u << 20)) text += mixedText();
  RecordingWriter writer;
  const quilix_options options = optionsFor("");
  ASSERT_EQ(quilix_convert(&options, text.data(), text.size(), RecordingWriter::write, &writer), 0);
  ASSERT_GT(writer.sizes.size(), 2u);
  // The last block is left out because it holds the remainder and may be short.
  for (std::size_t i = 0; i + 1 < writer.sizes.size(); ++i)
    EXPECT_GE(writer.sizes[i], 128u * 1024) << "block " << i;
}

// Feeds `text` in pieces of `piece` bytes, and finishes, for as long as every call succeeds.
int feedInPieces(quilix_converter* converter, const std::string& text, std::size_t piece) {
  int status = 0;
  // Stops at the first nonzero status, which is then returned without finishing. An empty text
  // skips the loop and is just finished.
  for (std::size_t at = 0; at < text.size() && status == 0; at += piece)
    status = quilix_feed(converter, text.data() + at, std::min(piece, text.size() - at));
  return status == 0 ? quilix_finish(converter) : status;
}

TEST(Api, StopsAtAFailingWriterAndKeepsItsValue) {
  std::string text;
  while (text.size() < (2u << 20)) text += mixedText();
  const quilix_options options = optionsFor("", "Notes");
  // The writes of the same feeds, none failing: the last one is failed below too.
  constexpr std::size_t kPiece = 64 * 1024;
  RecordingWriter all;
  quilix_converter* reference = quilix_new(&options, RecordingWriter::write, &all);
  ASSERT_NE(reference, nullptr);
  ASSERT_EQ(feedInPieces(reference, text, kPiece), 0);
  quilix_free(reference);
  const std::size_t writes = all.sizes.size();
  // Also keeps writes / 2 from being 0, which RecordingWriter would take as never failing.
  ASSERT_GE(writes, 3u);

  for (const std::size_t failAt : {std::size_t{1}, writes / 2, writes}) {
    RecordingWriter writer{failAt, 28};
    quilix_converter* converter = quilix_new(&options, RecordingWriter::write, &writer);
    EXPECT_EQ(feedInPieces(converter, text, kPiece), 28) << "failing at write " << failAt;
    // Every later call gives the same value and writes nothing.
    EXPECT_EQ(quilix_feed(converter, "more", 4), 28);
    EXPECT_EQ(quilix_flush(converter), 28);
    EXPECT_EQ(quilix_finish(converter), 28);
    quilix_free(converter);
    // The failing call is counted, so equality shows that the feeds, flush and finish after it did
    // not reach the writer.
    EXPECT_EQ(writer.sizes.size(), failAt);
    // What was accepted before the failure must be a prefix of the output of the run without one.
    EXPECT_EQ(writer.bytes, all.bytes.substr(0, writer.bytes.size()));
  }
  // A failing writer's value as quilix_convert returns it.
  RecordingWriter first{1, -7};
  EXPECT_EQ(quilix_convert(&options, "a", 1, RecordingWriter::write, &first), -7);
}

TEST(Api, IgnoresBytesAfterTheEndOfTextAndStillEndsTheDocument) {
  const auto settings = settingsFor("", "Notes");
  RecordingWriter writer;
  const quilix_options options = optionsFor("", "Notes");
  quilix_converter* converter = quilix_new(&options, RecordingWriter::write, &writer);
  ASSERT_EQ(quilix_feed(converter, "ab", 2), 0);
  EXPECT_EQ(quilix_text_ended(converter), 0);
  // Spelled as an array because "\x1acd" would be read as one long hex escape. It also has no
  // closing NUL, so sizeof gives exactly 3.
  const char ended[] = {'\x1a', 'c', 'd'};
  ASSERT_EQ(quilix_feed(converter, ended, sizeof ended), 0);
  EXPECT_EQ(quilix_text_ended(converter), 1);
  ASSERT_EQ(quilix_feed(converter, "ef", 2), 0);
  ASSERT_EQ(quilix_finish(converter), 0);
  EXPECT_EQ(quilix_feed(converter, "gh", 2), 0) << "after the finish, nothing more";
  quilix_free(converter);
  // Compared after the late feed, so this covers "cd", "ef" and "gh" alike.
  EXPECT_EQ(writer.bytes, convert(settings, "ab"));
  EXPECT_NE(writer.bytes.find("</HTML>\r\n"), std::string::npos);
}

TEST(Api, FinishesAnEmptyTextAsTheProgramDoes) {
  RecordingWriter writer;
  const quilix_options options = optionsFor("t");
  ASSERT_EQ(quilix_convert(&options, nullptr, 0, RecordingWriter::write, &writer), 0);
  const std::string& doc = writer.bytes;
  // Searching backwards from position 0 can match only there, which makes this a test of how the
  // document starts.
  EXPECT_EQ(doc.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n", 0), 0u);
  EXPECT_NE(doc.find("\r\n<H3></H3>\r\n\r\n<P>\r\n<TT>\r\nRaw file generated by Quilix: " +
                     std::string(testing::kFixedStamp) + "\r\n"),
            std::string::npos);
  // The expected ending is 7 + 4 + 7 + 2 = 20 characters long; the count has to follow the text if
  // it changes.
  EXPECT_EQ(doc.substr(doc.size() - 20), "</BODY>\r\n\r\n</HTML>\r\n");
}

TEST(Api, TakesTheTimeGivenOrElseTheClockAndCutsTheTitle) {
  const std::string title(100, 't');
  RecordingWriter fixed;
  const quilix_options options = optionsFor("", title.c_str());
  ASSERT_EQ(quilix_convert(&options, "x", 1, RecordingWriter::write, &fixed), 0);
  // The line end right after the 79 letters shows that the 80th was cut.
  EXPECT_NE(fixed.bytes.find("<TITLE>\r\n" + title.substr(0, 79) + "\r\n</TITLE>"),
            std::string::npos);
  EXPECT_NE(fixed.bytes.find(std::string("converted by Quilix: ") + testing::kFixedStamp),
            std::string::npos);

  RecordingWriter clock;
  const quilix_options now{"", nullptr, nullptr};
  ASSERT_EQ(quilix_convert(&now, "x", 1, RecordingWriter::write, &clock), 0);
  EXPECT_EQ(clock.bytes.find(testing::kFixedStamp), std::string::npos);
  const std::size_t at = clock.bytes.find("converted by Quilix: ");
  ASSERT_NE(at, std::string::npos);
  // 21 is the length of "converted by Quilix: ", so the stamp runs from there to the next space.
  // Its width alone is checked, as the date changes from run to run: 3 + 1 + 2 + 1 + 2 = 9.
  const std::string stamp = clock.bytes.substr(at + 21, clock.bytes.find(' ', at + 21) - at - 21);
  EXPECT_EQ(stamp.size(), 9u) << stamp;  // "126-12-25": the year's three digits from 2000
}

TEST(Api, ConvertersOnEightThreadsGiveTheBytesOfOneAfterAnother) {
  constexpr int kThreads = 8;
  const char* const letters[kThreads] = {"", "t", "i", "e", "T", "ei", "s", "hd"};
  std::vector<std::string> texts;
  for (int i = 0; i < kThreads; ++i) {
    std::string text;
    for (int r = 0; r < 10 + i; ++r) text += mixedText();
    texts.push_back(text);
  }
  // Sized before the threads start, so each one assigns its own element and the vector is not
  // reallocated under them; no lock is needed.
  std::vector<std::string> results(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // The index is captured by value because the loop goes on changing it. The vectors are
    // captured by reference and outlive the threads, which are joined below.
    threads.emplace_back([&, i] {
      RecordingWriter writer;
      const quilix_options options = optionsFor(letters[i], "Notes");
      quilix_converter* converter = quilix_new(&options, RecordingWriter::write, &writer);
      feedInPieces(converter, texts[i], 333);
      quilix_free(converter);
      results[i] = writer.bytes;
    });
  }
  // Joining must come before the results are read, and before the vector is destroyed, since
  // destroying a joinable std::thread ends the program.
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i)
    EXPECT_EQ(results[i], convert(settingsFor(letters[i], "Notes"), texts[i])) << letters[i];
}

}  // namespace
}  // namespace quilix
