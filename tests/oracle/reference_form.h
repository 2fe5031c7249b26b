// The HTML form of each byte, written out from the character chart with no table of the
// converter's: the model's own texts, so that a wrong text in the converter is not mirrored
// by its judge.
#pragma once

#include <sstream>
#include <string>

namespace quilix::oracle {

// The names of the Latin-1 entities 0xA0 to 0xFF, in order; 0xD7 and 0xF7 have numeric
// forms.
inline constexpr char kEntityNames[] =
    "nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr "
    "deg plusmn sup2 sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 frac34 "
    "iquest Agrave Aacute Acirc Atilde Auml Aring AElig Ccedil Egrave Eacute Ecirc Euml Igrave "
    "Iacute Icirc Iuml ETH Ntilde Ograve Oacute Ocirc Otilde Ouml #215 Oslash Ugrave Uacute "
    "Ucirc Uuml Yacute THORN szlig agrave aacute acirc atilde auml aring aelig ccedil egrave "
    "eacute ecirc euml igrave iacute icirc iuml eth ntilde ograve oacute ocirc otilde ouml "
    "#247 oslash ugrave uacute ucirc uuml yacute thorn yuml";

inline std::string computeForm(int c) {
  switch (c) {
    case '"':
      return "&#034;";
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
  }
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0xA0) {
    return "[!UNSUPPORTED: " + std::to_string(c) + " " + std::string(1, static_cast<char>(c)) + "]";
  }
  std::istringstream names(kEntityNames);
  std::string name;
  for (int i = 0xA0; i <= c; ++i) names >> name;
  return "&" + name + ";";
}

// The form of byte c, worked out once for all 256.
inline const std::string& referenceForm(unsigned char c) {
  static const struct Forms {
    std::string of[256];
    Forms() {
      for (int i = 0; i < 256; ++i) of[i] = computeForm(i);
    }
  } forms;
  return forms.of[c];
}

}  // namespace quilix::oracle
