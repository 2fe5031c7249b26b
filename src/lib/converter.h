// The converter behind the library's functions: the document frame around the body filter,
// writing through one output buffer. Also the library's interface for its own tests, which
// pick the block variant that walks the body.
#pragma once

#include <cstddef>
#include <ctime>

#include "body/block_variants.h"
#include "body/body_filter.h"
#include "common/settings.h"
#include "common/text_output.h"
#include "quilix.h"

namespace quilix {

class Converter {
 public:
  // Converts the opening and heading at once; the stamps show `fixedTime` when it is not
  // null, the clock otherwise.
  Converter(const Settings& settings, const std::tm* fixedTime, ByteSink sink,
            const BlockVariant& variant);
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Each returns 0, or the sink's value once a delivery has failed.
  int feed(const unsigned char* data, std::size_t size);
  int flush();
  int finish();
  // Whether an end of text was fed: the filter takes nothing from there on.
  bool textEnded() const { return filter_.ended(); }

 private:
  const std::tm* fixedTime() const { return hasFixedTime_ ? &fixedTime_ : nullptr; }

  Settings settings_;
  std::tm fixedTime_{};
  bool hasFixedTime_;
  bool finished_ = false;
  TextOutput out_;
  BodyFilter filter_;
};

}  // namespace quilix

// The opaque converter of the C interface is the converter itself.
struct quilix_converter : quilix::Converter {
  using Converter::Converter;
};
// The memory a converter takes, all of it when it is made.
static_assert(sizeof(quilix_converter) <= 512 * 1024);

namespace quilix {

// The settings that `options` ask for; false for an option letter that is not one.
bool settingsOf(const quilix_options* options, Settings& settings);

// quilix_new with the body walked by `variant`.
quilix_converter* newConverter(const quilix_options* options, quilix_write_fn write, void* context,
                               const BlockVariant& variant);

}  // namespace quilix
