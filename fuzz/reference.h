// The per-byte model of the body, built apart from the fuzz target: see reference.cpp.
#pragma once
#include <string>
#include <string_view>

#include "common/settings.h"

namespace quilix::fuzz {

// The body that `settings` ask of `raw`, by the plain per-byte rules.
std::string referenceBody(const Settings& settings, std::string_view raw);

}  // namespace quilix::fuzz
