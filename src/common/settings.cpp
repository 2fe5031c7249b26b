/*
 * Finds the switch of an option letter in a table of member pointers, and copies the title into
 * its fixed field.
 */
#include "common/settings.h"

#include <cstring>

namespace quilix {

namespace {

// The option letters and the switches they turn on.
struct OptionLetter {
  char letter;
  bool Settings::*option;
};
constexpr OptionLetter kOptionLetters[] = {
    {'T', &Settings::noTags},           {'e', &Settings::noEntities},
    {'d', &Settings::noStamp},          {'h', &Settings::noHead},
    {'s', &Settings::noSections},       {'t', &Settings::titleHeading},
    {'i', &Settings::indentParagraphs},
};

bool applyOptionLetter(char letter, Settings& settings) {
  for (const OptionLetter& known : kOptionLetters) {
    if (known.letter == letter) {
      settings.*known.option = true;
      return true;
    }
  }
  return false;
}

}  // namespace

// Letters before a bad one stay applied: "Tx" sets noTags and then gives false. An empty string
// changes nothing and succeeds.
bool applyOptionLetters(const char* letters, Settings& settings) {
  for (const char* letter = letters; *letter != '\0'; ++letter) {
    if (!applyOptionLetter(*letter, settings)) return false;
  }
  return true;
}

void setTitle(const char* text, Settings& settings) {
  // The scan stops at the limit, so a title of 100 bytes keeps 79 and its zero goes into
  // title[79], the last place.
  const std::size_t size = strnlen(text, kTitleCapacity);
  std::memcpy(settings.title, text, size);
  settings.title[size] = '\0';
}

}  // namespace quilix
