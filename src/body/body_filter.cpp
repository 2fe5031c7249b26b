#include "body/body_filter.h"

#include <algorithm>
#include <string_view>

#include "body/clean_run.h"
#include "body/encoder.h"

namespace quilix {

namespace {

constexpr std::int64_t kWrapColumn = 40;
constexpr std::int64_t kEntityColumns = 7;
constexpr std::int64_t kIndentColumns = 35;

constexpr std::string_view kParagraphOpen = "\n<P>\n";
constexpr std::string_view kParagraphClose = "\n</P>\n";
constexpr std::string_view kIndentOpen = "\n<BR>&#160;&#160;&#160;&#160;&#160;";
constexpr std::string_view kIndentClose = "\n";

// "[!CONTROL: %x]" for the control bytes 0x00 to 0x08.
constexpr std::string_view controlMarker(unsigned char c) {
  constexpr std::string_view kMarkers[] = {
      "[!CONTROL: 0]", "[!CONTROL: 1]", "[!CONTROL: 2]", "[!CONTROL: 3]", "[!CONTROL: 4]",
      "[!CONTROL: 5]", "[!CONTROL: 6]", "[!CONTROL: 7]", "[!CONTROL: 8]"};
  return kMarkers[c];
}

constexpr bool isWhiteSpace(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// Longest clean run handed over at once; keeps the claim on the output buffer small.
constexpr std::size_t kMaxRun = 4096;

}  // namespace

void BodyFilter::filterByte(unsigned char c) {
  // A control byte is flagged and otherwise invisible to the paragraph rules.
  if (c <= 0x08) {
    out_.writeVerbatim(controlMarker(c));
    return;
  }
  const bool indent = settings_.indentParagraphs;
  if (afterBlankLine() && c != '\n') {
    if (!settings_.noTags) out_.write(indent ? kIndentOpen : kParagraphOpen);
    column_ = indent ? column_ + kIndentColumns : 0;
  } else if (prevChar_ != '\n' && lastChar_ == '\n' && c == '\n') {
    // The second LF of a blank line ends the paragraph.
    if (!settings_.noTags) out_.write(indent ? kIndentClose : kParagraphClose);
    shiftHistory(c);
    return;
  }

  if (isWhiteSpace(c)) {
    out_.put(' ');
  } else if (settings_.noEntities) {
    out_.put(static_cast<char>(c));
  } else {
    encodeChar(c, out_);
  }
  column_ += (c >= 0x80 && !settings_.noEntities) ? kEntityColumns : 1;
  // Only a real space breaks the line; the break follows it.
  if (c == ' ' && column_ > kWrapColumn) {
    out_.put('\n');
    column_ = 0;
  }
  shiftHistory(c);
}

void BodyFilter::filterSpan(const unsigned char* data, std::size_t size) {
  const unsigned char* const end = data + size;
  while (data < end) {
    // After a blank line the next byte may open a paragraph, so it takes the full rules.
    if (!afterBlankLine()) {
      const std::size_t limit = std::min<std::size_t>(end - data, kMaxRun);
      const std::size_t run = copyCleanRun(data, limit);
      data += run;
      if (run == limit) continue;
    }
    filterByte(*data++);
  }
}

std::size_t BodyFilter::copyCleanRun(const unsigned char* data, std::size_t size) {
  const std::size_t spaceFree = column_ < kWrapColumn ? kWrapColumn - column_ : 0;
  char* dst = out_.reserve(size + 16);
  const std::size_t run = settings_.noEntities
                              ? quilix::copyCleanRun<true>(data, size, spaceFree, dst)
                              : quilix::copyCleanRun<false>(data, size, spaceFree, dst);
  if (run == 0) return 0;
  out_.commit(run);
  column_ += static_cast<std::int64_t>(run);
  prevChar_ = run >= 2 ? data[run - 2] : lastChar_;
  lastChar_ = data[run - 1];
  return run;
}

}  // namespace quilix
