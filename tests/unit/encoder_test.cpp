#include "body/encoder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace quilix {
namespace {

// The names of the Latin-1 entities 0xA0 to 0xFF, in order; 0xD7 and 0xF7 have numeric
// forms.
constexpr char kEntityNames[] =
    "nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr "
    "deg plusmn sup2 sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 frac34 "
    "iquest Agrave Aacute Acirc Atilde Auml Aring AElig Ccedil Egrave Eacute Ecirc Euml Igrave "
    "Iacute Icirc Iuml ETH Ntilde Ograve Oacute Ocirc Otilde Ouml #215 Oslash Ugrave Uacute "
    "Ucirc Uuml Yacute THORN szlig agrave aacute acirc atilde auml aring aelig ccedil egrave "
    "eacute ecirc euml igrave iacute icirc iuml eth ntilde ograve oacute ocirc otilde ouml "
    "#247 oslash ugrave uacute ucirc uuml yacute thorn yuml";

std::string expectedForm(int c) {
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

TEST(Encoder, GivesEveryByteItsForm) {
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(std::string(encodedForm(static_cast<unsigned char>(c))), expectedForm(c))
        << "byte " << c;
  }
}

}  // namespace
}  // namespace quilix
