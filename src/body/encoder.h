// The HTML form of one input byte: the markup characters escaped, Latin-1 letters as
// entities, and the bytes 0x80 to 0x9F, which Latin-1 leaves without characters, flagged.
#pragma once

#include <array>
#include <string_view>

#include "body/entity_table.h"

namespace quilix {

// A byte's text, in a slot wide enough to be copied whole; no text holds a LF.
struct EncodedForm {
  char text[24];
  unsigned char size;
};

namespace encoding {

constexpr EncodedForm form(const char* text) {
  EncodedForm result{};
  while (text[result.size] != '\0') {
    result.text[result.size] = text[result.size];
    ++result.size;
  }
  return result;
}

// "[!UNSUPPORTED: %d %c]": the value in decimal, then the byte itself.
constexpr EncodedForm unsupportedMarker(int c) {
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
  forms['"'] = form("&#034;");
  forms['&'] = form("&amp;");
  forms['<'] = form("&lt;");
  forms['>'] = form("&gt;");
  for (int c = 0x80; c < kFirstEntityByte; ++c) forms[c] = unsupportedMarker(c);
  for (int c = kFirstEntityByte; c < 0x100; ++c) forms[c] = form(entityTable[c - kFirstEntityByte]);
  return forms;
}

}  // namespace encoding

// Every byte's text, worked out at compile time, so that encoding is one look-up and one
// copy of fixed width.
inline constexpr std::array<EncodedForm, 256> encodedForms = encoding::buildEncodedForms();

constexpr std::string_view encodedForm(unsigned char c) {
  return std::string_view(encodedForms[c].text, encodedForms[c].size);
}

// Writes the byte's form through `out`, a cursor or any writer with putPadded.
template <typename Out>
constexpr void encodeChar(unsigned char c, Out& out) {
  out.putPadded(encodedForms[c].text, encodedForms[c].size);
}

}  // namespace quilix
