/*
 * Turns a given time, or the clock's, into the stamp text, written into the caller's buffer.
 */
#include "frame/stamp.h"

#include <cstdio>

namespace quilix {

void systemLocalTime(std::tm& now) {
  const std::time_t seconds = std::time(nullptr);
  std::tm converted{};
#ifdef _WIN32
  // The two functions take their arguments in opposite order, and signal success differently: 0
  // here, a non-null pointer below.
  const bool ok = localtime_s(&converted, &seconds) == 0;
#else
  const bool ok = localtime_r(&seconds, &converted) != nullptr;
#endif
  // A clock the platform cannot convert gives the zero time rather than garbage.
  now = ok ? converted : std::tm{};
}

const char* formatStamp(const std::tm& moment, char (&buffer)[kStampSize]) {
  // The year is not cut to two digits: 2024 shows as 124. Months count from 0, hence the 1 added.
  std::snprintf(buffer, kStampSize, "%02d-%02d-%02d %02d:%02d.%02d", moment.tm_year,
                moment.tm_mon + 1, moment.tm_mday, moment.tm_hour, moment.tm_min, moment.tm_sec);
  return buffer;
}

const char* formatStamp(char (&buffer)[kStampSize], const std::tm* fixedTime) {
  if (fixedTime != nullptr) return formatStamp(*fixedTime, buffer);
  std::tm now{};
  systemLocalTime(now);
  return formatStamp(now, buffer);
}

}  // namespace quilix
