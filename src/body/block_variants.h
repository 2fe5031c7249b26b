// The variants of the body filter's block walk built into the program, one for each kind of
// processor code (AVX-512, AVX2, SSE2, NEON, portable), and the one this processor runs.
#pragma once

#include <cstddef>
#include <string_view>

#include "body/filter_rules.h"
#include "common/text_output.h"

namespace quilix {

// Filters the bytes of a span; false when the text ends within it, at an end of text, and
// nothing from there on is taken.
using SpanFilter = bool (*)(FilterState& state, const FilterMode& mode, TextOutput& output,
                            const unsigned char* data, std::size_t size);

struct BlockVariant {
  const char* name;
  bool (*supported)();  // whether this processor has what the variant needs
  SpanFilter filterSpan;
};

inline constexpr std::size_t kMostBlockVariants = 5;

struct BlockVariantList {
  const BlockVariant* items[kMostBlockVariants];
  std::size_t size;

  const BlockVariant* const* begin() const { return items; }
  const BlockVariant* const* end() const { return items + size; }
};

// The variants this processor can run, the fastest first.
BlockVariantList supportedBlockVariants();

// The variant of that name, or null when it is not built in or this processor cannot run it.
const BlockVariant* findBlockVariant(std::string_view name);

// The fastest variant this processor can run.
const BlockVariant& chosenBlockVariant();

// Each variant's entry points, in a namespace of its own.
#define QUILIX_DECLARE_BLOCK_VARIANT(variant)                                     \
  namespace variant {                                                             \
  bool supported();                                                               \
  bool filterSpan(FilterState& state, const FilterMode& mode, TextOutput& output, \
                  const unsigned char* data, std::size_t size);                   \
  }
QUILIX_DECLARE_BLOCK_VARIANT(avx512)
QUILIX_DECLARE_BLOCK_VARIANT(avx2)
QUILIX_DECLARE_BLOCK_VARIANT(sse2)
QUILIX_DECLARE_BLOCK_VARIANT(neon)
QUILIX_DECLARE_BLOCK_VARIANT(portable)
#undef QUILIX_DECLARE_BLOCK_VARIANT

}  // namespace quilix
