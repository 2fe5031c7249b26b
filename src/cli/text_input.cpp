#include "cli/text_input.h"

#include "body/byte_block.h"

namespace quilix {

namespace {

constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kEndOfText = 0x1A;

struct Copied {
  std::size_t size;
  bool endOfText;
};

// Copies `size` bytes of `src` to `dst` without their CR bytes, up to the first 0x1A, 16
// bytes at a time: each block is stored whole, and the copy goes on right after a CR.
// Both buffers reach 16 bytes past `size`.
Copied copyText(const unsigned char* src, std::size_t size, unsigned char* dst) {
  using namespace block;
  std::size_t in = 0;
  std::size_t out = 0;
  while (in < size) {
    const Bytes v = load(src + in);
    store(dst + out, v);
    Mask stops = bits(either(equal(v, kCarriageReturn), equal(v, kEndOfText)));
    if (size - in < kSize) stops |= from(size - in);
    if (stops == 0) {
      in += kSize;
      out += kSize;
      continue;
    }
    const std::size_t stop = first(stops);
    out += stop;
    in += stop;
    if (in == size) break;
    if (src[in] == kEndOfText) return Copied{out, true};
    in += 1;
  }
  return Copied{out, false};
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
    const Copied text = copyText(raw_, static_cast<std::size_t>(count), text_);
    ended_ = text.endOfText;
    if (text.size > 0) {
      span = TextSpan{text_, text.size};
      return true;
    }
  }
  return false;
}

}  // namespace quilix
