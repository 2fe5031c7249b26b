// The block walk built for AVX2 (32 bytes a register), in a file of its own that is compiled
// for it; the program takes it only on a processor that has AVX2.
#pragma once

#include <cstddef>

#include "body/body_filter.h"

namespace quilix::wide {

bool available();

void walkSpan(FilterState& state, const Settings& settings, TextOutput& output,
              const unsigned char* data, std::size_t size);

}  // namespace quilix::wide
