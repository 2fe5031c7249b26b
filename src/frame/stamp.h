// The time stamp of a conversion: the local time as "%02d-%02d-%02d %02d:%02d.%02d" (years
// since 1900, month, day, hour, minute, second).
#pragma once

#include <cstddef>
#include <ctime>

namespace quilix {

inline constexpr std::size_t kStampSize = 80;

// The current local broken-down time; the zero time where the platform cannot convert the
// clock.
void systemLocalTime(std::tm& now);

// Fills `buffer` with the stamp of `moment` and gives `buffer` back.
const char* formatStamp(const std::tm& moment, char (&buffer)[kStampSize]);

// Fills `buffer` with the stamp of `fixedTime`, or of the clock read now when that is null,
// and gives `buffer` back.
const char* formatStamp(char (&buffer)[kStampSize], const std::tm* fixedTime);

}  // namespace quilix
