#include "cli/command_line.h"

#include <cstring>

#include "cli/build_info.h"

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

// Sets the switch of one option letter; false for "?" and any letter that is not one.
bool applyOptionLetter(char letter, Settings& settings) {
  for (const OptionLetter& known : kOptionLetters) {
    if (known.letter == letter) {
      settings.*known.option = true;
      return true;
    }
  }
  return false;
}

// A title longer than the field is cut to its first kTitleCapacity bytes.
void setTitle(const char* text, Settings& settings) {
  const std::size_t size = strnlen(text, kTitleCapacity);
  std::memcpy(settings.title, text, size);
  settings.title[size] = '\0';
}

}  // namespace

bool parseCommandLine(int argc, const char* const argv[], Settings& settings) {
  if (argc < 2) return true;
  const char* first = argv[1];
  if (first[0] != '-') {
    setTitle(first, settings);
    return true;
  }
  for (const char* letter = first + 1; *letter != '\0'; ++letter) {
    if (!applyOptionLetter(*letter, settings)) return false;
  }
  if (argc > 2) setTitle(argv[2], settings);
  return true;
}

void writeUsage(TextOutput& out) {
  out.write(
      "USE: QUILIX [-flags] [title] < infile.txt [ > outfile.ht]\n"
      "\tFlags are to be together in a single string preceded by a '-':\n"
      "\tAll are disabled by default.\n"
      "\t\tT : no HTML tags at all\n"
      "\t\te : no character replacement by HTML 3.2 entities\n"
      "\t\td : no date / time stamp\n"
      "\t\th : no HEAD section\n"
      "\t\ts : no HTML sections (HTML, HEAD, BODY)\n"
      "\t\tt : insert the title as a H3 document header\n"
      "\t\ti : paragraphs start with indents\n"
      "\t\t? : help. Displays this screen.\n"
      "\tTitle: a string enclosed in quotes, e.g. \"This is a title\".\n"
      "\tExample:\n"
      "\tQUILIX -die \"Why Mary had a lamb\" < lamb.txt > lamb.htm\n"
      "Quilix v. ");
  out.write(kVersion);
  out.write(" compiled ");
  out.write(kBuildDate);
  out.put(' ');
  out.write(kBuildTime);
  out.put('\n');
}

}  // namespace quilix
