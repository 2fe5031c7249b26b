// The document frame: everything around the body. The opening (document type, HTML start,
// optional HEAD with the TITLE, BODY start and a block of comments), the optional H3
// heading, the trailer with a second time stamp, and the closing tags.
#pragma once

#include "common/text_output.h"
#include "frame/stamp.h"

namespace quilix {

// The stamps show `fixedTime`, or the clock read anew for each stamp when that is null.
void writeOpening(TextOutput& out, bool withHead, const char* title, const std::tm* fixedTime);
void writeHeading(TextOutput& out, const char* title);
void writeTrailer(TextOutput& out, const std::tm* fixedTime);
void writeClosing(TextOutput& out);

}  // namespace quilix
