/*
 * Builds, during compilation, the table that maps each of the 256 byte values to its output text
 * and length.
 */
#include "body/encoder.h"

#include <array>

#include "body/entity_table.h"

namespace quilix {

namespace {

constexpr EncodedForm form(const char* text) {
  // The zeroed size serves as the write index and ends as the length, without the terminator.
  EncodedForm result{};
  while (text[result.size] != '\0') {
    result.text[result.size] = text[result.size];
    ++result.size;
  }
  return result;
}

// "[!UNSUPPORTED: %d %c]": the value in decimal, then the byte itself.
constexpr EncodedForm unsupportedMarker(int c) {
  // The placeholders ddd and c sit at offsets 15 to 17 and 19; 0x80 fills in 1, 2, 8.
  EncodedForm result = form("[!UNSUPPORTED: ddd c]");
  result.text[15] = static_cast<char>('0' + c / 100);
  result.text[16] = static_cast<char>('0' + c / 10 % 10);
  result.text[17] = static_cast<char>('0' + c % 10);
  result.text[19] = static_cast<char>(c);
  return result;
}

constexpr std::array<EncodedForm, 256> buildEncodedForms() {
  std::array<EncodedForm, 256> forms{};
  for (int c = 0; c < 0x80; ++c) {
    forms[c].text[0] = static_cast<char>(c);
    forms[c].size = 1;
  }
  // These must follow the loop above, whose one-byte entries they replace.
  forms['"'] = form("&#034;");
  forms['&'] = form("&amp;");
  forms['<'] = form("&lt;");
  forms['>'] = form("&gt;");
  for (int c = 0x80; c < kFirstEntityByte; ++c) forms[c] = unsupportedMarker(c);
  for (int c = kFirstEntityByte; c < 0x100; ++c) forms[c] = form(entityTable[c - kFirstEntityByte]);
  return forms;
}

}  // namespace

constexpr std::array<EncodedForm, 256> encodedForms = buildEncodedForms();

}  // namespace quilix
