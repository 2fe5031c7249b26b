#include "cli/text_input.h"

#include <cstring>

#include "body/byte_block.h"

namespace quilix {

namespace {

constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kEndOfText = 0x1A;

// Copies `size` bytes of `src` to `dst` without their CR bytes and gives the new size, a
// block at a time: each block is stored whole, and the copy goes on right after a CR. Both
// buffers reach a block past `size`.
std::size_t copyWithoutCarriageReturns(const unsigned char* src, std::size_t size,
                                       unsigned char* dst) {
  using namespace block;
  std::size_t in = 0;
  std::size_t out = 0;
  while (in + kSize <= size) {
    const Bytes v = load(src + in);
    store(dst + out, v);
    if (const Mask returns = bits(equal(v, kCarriageReturn))) {
      const std::size_t before = first(returns);
      out += before;
      in += before + 1;
    } else {
      in += kSize;
      out += kSize;
    }
  }
  for (; in < size; ++in) {
    dst[out] = src[in];
    out += src[in] != kCarriageReturn;
  }
  return out;
}

}  // namespace

bool TextInput::next(TextSpan& span) {
  while (!ended_) {
    const long count = source_.read(source_.context, reinterpret_cast<char*>(raw_), kCapacity);
    if (count <= 0) {
      ended_ = true;
      if (count < 0) error_ = static_cast<int>(-count);
      return false;
    }
    std::size_t size = static_cast<std::size_t>(count);
    if (const void* stop = std::memchr(raw_, kEndOfText, size)) {
      size = static_cast<std::size_t>(static_cast<const unsigned char*>(stop) - raw_);
      ended_ = true;
    }
    size = copyWithoutCarriageReturns(raw_, size, text_);
    if (size > 0) {
      span = TextSpan{text_, size};
      return true;
    }
  }
  return false;
}

}  // namespace quilix
