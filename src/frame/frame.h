// The document frame: everything around the body. The opening (document type, HTML start,
// optional HEAD with the TITLE, BODY start and a block of comments), the optional H3
// heading, the trailer with a second time stamp, and the closing tags.
#pragma once

#include "cli/text_output.h"
#include "frame/stamp.h"

namespace quilix {

void writeOpening(TextOutput& out, bool withHead, const char* title,
                  LocalClock clock = systemLocalTime);
void writeHeading(TextOutput& out, const char* title);
void writeTrailer(TextOutput& out, LocalClock clock = systemLocalTime);
void writeClosing(TextOutput& out);

}  // namespace quilix
