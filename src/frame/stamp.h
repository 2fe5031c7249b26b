// The time stamp of a conversion: the current local time as "%02d-%02d-%02d %02d:%02d.%02d"
// (years since 1900, month, day, hour, minute, second).
#pragma once

#include <cstddef>
#include <ctime>

namespace quilix {

inline constexpr std::size_t kStampSize = 80;

// Gives the current local broken-down time; the frame takes it as a parameter so that
// tests can fix the clock.
using LocalClock = void (*)(std::tm& now);

void systemLocalTime(std::tm& now);

// Fills `buffer` with the stamp of `moment` and gives `buffer` back.
const char* formatStamp(const std::tm& moment, char (&buffer)[kStampSize]);

// Fills `buffer` with the stamp of the clock's current time and gives `buffer` back.
const char* formatStamp(char (&buffer)[kStampSize], LocalClock clock = systemLocalTime);

}  // namespace quilix
