// The library's C functions, over the converter.
#include "quilix.h"

#include <cstdlib>
#include <new>

#include "common/build_info.h"
#include "lib/converter.h"

namespace quilix {

// Checks the callback and the options before it allocates, so a null result leaves nothing to
// free.
quilix_converter* newConverter(const quilix_options* options, quilix_write_fn write, void* context,
                               const BlockVariant& variant) {
  Settings settings;
  if (write == nullptr || !settingsOf(options, settings)) return nullptr;
  // Taken from malloc and made in place: the library needs no C++ runtime of its own, and
  // running out of memory is a null result, not an exception.
  void* memory = std::malloc(sizeof(quilix_converter));
  if (memory == nullptr) return nullptr;
  const std::tm* time = options != nullptr ? options->time : nullptr;
  return new (memory) quilix_converter(settings, time, ByteSink{write, context}, variant);
}

}  // namespace quilix

extern "C" {

quilix_converter* quilix_new(const quilix_options* options, quilix_write_fn write, void* context) {
  return quilix::newConverter(options, write, context, quilix::chosenBlockVariant());
}

// Null data is accepted with size 0 and feeds nothing. The -1 stands for bad arguments, but a
// write callback that itself returns -1 gives the same result.
int quilix_feed(quilix_converter* converter, const void* data, size_t size) {
  if (converter == nullptr || (data == nullptr && size != 0)) return -1;
  return converter->feed(static_cast<const unsigned char*>(data), size);
}

// A null converter gives 0 here, not the -1 of the functions that return a status.
int quilix_text_ended(const quilix_converter* converter) {
  return converter != nullptr && converter->textEnded() ? 1 : 0;
}

int quilix_flush(quilix_converter* converter) {
  return converter == nullptr ? -1 : converter->flush();
}

int quilix_finish(quilix_converter* converter) {
  return converter == nullptr ? -1 : converter->finish();
}

// Memory from malloc with an object made in place needs the destructor call and then free; delete
// would not match. Output still buffered is not delivered here, so quilix_finish or quilix_flush
// has to come first.
void quilix_free(quilix_converter* converter) {
  if (converter == nullptr) return;
  converter->~quilix_converter();
  std::free(converter);
}

// Runs a text held whole in memory through a converter of its own. A null callback, an unknown
// option letter and a lack of memory all give -1.
int quilix_convert(const quilix_options* options, const void* data, size_t size,
                   quilix_write_fn write, void* context) {
  quilix_converter* converter = quilix_new(options, write, context);
  if (converter == nullptr) return -1;
  int status = quilix_feed(converter, data, size);
  // A failed feed skips the finish, but the converter is freed on either path.
  if (status == 0) status = quilix_finish(converter);
  quilix_free(converter);
  return status;
}

const char* quilix_version(void) {
  return quilix::kVersion;
}

}  // extern "C"
