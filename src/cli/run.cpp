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
  while (in.next(span)) {
    const bool textGoesOn = filter.filterSpan(span.data, span.size);
    if (out.failed()) return;
    // Nothing after an end of text is read.
    if (!textGoesOn) break;
  }
  if (in.failed()) return;

  if (tags && !settings.noStamp) writeTrailer(out, clock);
  if (sections) writeClosing(out);
}

}  // namespace quilix
