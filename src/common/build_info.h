// Texts fixed when the program is built.
#pragma once

namespace quilix {

inline constexpr char kVersion[] = "2.2";
extern const char kBuildDate[];  // "Oct 12 1998"
extern const char kBuildTime[];  // "17:57:16"
extern const char kContact[];    // the authors' address, a build setting

}  // namespace quilix
