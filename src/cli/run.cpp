#include "cli/run.h"

#include "body/body_filter.h"
#include "frame/frame.h"

namespace quilix {

void runConversion(const Settings& settings, TextInput& in, TextOutput& out, LocalClock clock,
                   const BlockVariant& variant) {
  const bool tags = !settings.noTags;
  const bool sections = tags && !settings.noSections;
  if (sections) writeOpening(out, !settings.noHead, settings.title, clock);
  if (tags && settings.titleHeading) writeHeading(out, settings.title);

  BodyFilter filter(settings, out, variant);
  TextSpan span{};
  // The text ends at the end of input or at an end of text, after which nothing is read.
  bool textGoesOn = true;
  while (textGoesOn && in.next(span)) {
    textGoesOn = filter.filterSpan(span.data, span.size);
    if (out.failed()) return;
  }
  if (in.failed()) return;

  if (tags && !settings.noStamp) writeTrailer(out, clock);
  if (sections) writeClosing(out);
}

}  // namespace quilix
