/*
 * Checks both forms of formatStamp: the one that formats a given broken-down time, and the one
 * that takes a pointer to a fixed time or, on null, reads the clock. The clock has no known
 * answer, so that result is compared with a stamp made from systemLocalTime just before.
 */
#include "frame/stamp.h"

#include <gtest/gtest.h>

#include <string>

namespace quilix {
namespace {

struct StampCase {
  int year, month, day, hour, minute, second;
  const char* stamp;
};

// The year is shown as years since 1900 in at least two digits, so 2025 gives 125 and 1905 gives
// 05.
const StampCase kCases[] = {
    {2025, 3, 1, 9, 5, 7, "125-03-01 09:05.07"},
    {1998, 10, 12, 17, 57, 16, "98-10-12 17:57.16"},
    {1999, 12, 31, 23, 59, 59, "99-12-31 23:59.59"},
    {2000, 1, 1, 0, 0, 0, "100-01-01 00:00.00"},
    {1905, 6, 7, 8, 9, 10, "05-06-07 08:09.10"},
};

TEST(Stamp, FormatsTheBrokenDownTime) {
  for (const StampCase& c : kCases) {
    std::tm moment{};
    moment.tm_year = c.year - 1900;
    moment.tm_mon = c.month - 1;
    moment.tm_mday = c.day;
    moment.tm_hour = c.hour;
    moment.tm_min = c.minute;
    moment.tm_sec = c.second;
    char buffer[kStampSize];
    EXPECT_STREQ(formatStamp(moment, buffer), c.stamp);
  }
}

TEST(Stamp, ShowsTheFixedTimeOrElseTheClock) {
  std::tm moment{};
  moment.tm_year = 126;
  moment.tm_mon = 11;
  moment.tm_mday = 22;
  char buffer[kStampSize];
  const char* stamp = formatStamp(buffer, &moment);
  EXPECT_EQ(stamp, buffer);
  EXPECT_STREQ(stamp, "126-12-22 00:00.00");

  std::tm before{};
  systemLocalTime(before);
  char expected[kStampSize];
  formatStamp(before, expected);
  // The clock may pass a second between the two readings; ten tries rule that out.
  bool same = false;
  for (int attempt = 0; attempt < 10 && !same; ++attempt) {
    systemLocalTime(before);
    formatStamp(before, expected);
    // The std::string makes == compare the text; two char pointers would compare as addresses.
    same = std::string(formatStamp(buffer, nullptr)) == expected;
  }
  EXPECT_TRUE(same) << buffer << " is not the clock's " << expected;
}

}  // namespace
}  // namespace quilix
