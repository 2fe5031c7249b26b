/*
 * Writes the opening parts on construction, passes fed bytes through the body filter, and adds the
 * trailer and closing tags at finish, all through one output buffer. Once finished, the converter
 * takes and writes nothing more, and its calls just return the stored error.
 */
#include "lib/converter.h"

#include "frame/frame.h"

namespace quilix {

Converter::Converter(const Settings& settings, const std::tm* fixedTime, ByteSink sink,
                     const BlockVariant& variant)
    : settings_(settings),
      hasFixedTime_(fixedTime != nullptr),
      out_(sink),
      filter_(settings_, out_, variant) {
  // The time is copied, so the caller's need not outlive the constructor.
  if (hasFixedTime_) fixedTime_ = *fixedTime;
  const bool tags = !settings_.noTags;
  if (tags && !settings_.noSections)
    writeOpening(out_, !settings_.noHead, settings_.title, this->fixedTime());
  if (tags && settings_.titleHeading) writeHeading(out_, settings_.title);
}

int Converter::feed(const unsigned char* data, std::size_t size) {
  if (size != 0 && !finished_ && !out_.failed()) filter_.filterSpan(data, size);
  return out_.error();
}

int Converter::flush() {
  if (!finished_) out_.flush();
  return out_.error();
}

int Converter::finish() {
  if (finished_) return out_.error();
  finished_ = true;
  const bool tags = !settings_.noTags;
  if (tags && !settings_.noStamp) writeTrailer(out_, fixedTime());
  if (tags && !settings_.noSections) writeClosing(out_);
  out_.flush();
  return out_.error();
}

bool settingsOf(const quilix_options* options, Settings& settings) {
  // Starting from the defaults also clears what an earlier use left in `settings`.
  settings = Settings{};
  if (options == nullptr) return true;
  if (options->title != nullptr) setTitle(options->title, settings);
  return options->flags == nullptr || applyOptionLetters(options->flags, settings);
}

}  // namespace quilix
