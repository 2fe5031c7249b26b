#include "common/build_info.h"

// The build may pin the date and time (reproducible builds), in a header it writes at every
// build or as macros of its own; otherwise the compiler's __DATE__ and __TIME__ give the
// moment of compilation.
#if defined(__has_include)
#if __has_include("quilix_build_stamp.h")
#include "quilix_build_stamp.h"
#endif
#endif
#ifndef QUILIX_BUILD_DATE
#define QUILIX_BUILD_DATE __DATE__
#endif
#ifndef QUILIX_BUILD_TIME
#define QUILIX_BUILD_TIME __TIME__
#endif
#ifndef QUILIX_CONTACT
#define QUILIX_CONTACT "quilix@example.org"
#endif

namespace quilix {

const char kBuildDate[] = QUILIX_BUILD_DATE;
const char kBuildTime[] = QUILIX_BUILD_TIME;
const char kContact[] = QUILIX_CONTACT;

}  // namespace quilix
