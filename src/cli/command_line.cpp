/*
 * Splits the arguments by position into an option string and a title, checks the letters with a
 * trial run, and writes the usage text into a buffer that the caller flushes.
 */
#include "cli/command_line.h"

#include "common/build_info.h"
#include "common/settings.h"

namespace quilix {

bool parseCommandLine(int argc, const char* const argv[], quilix_options& options) {
  // The caller passes the struct uninitialized, so it is cleared before the early returns, which
  // leave fields unset.
  options = quilix_options{};
  if (argc < 2) return true;
  const char* first = argv[1];
  // Only the first argument can hold options: `-d -e` gives the flags "d" and the title "-e".
  // Arguments after the title are ignored.
  if (first[0] != '-') {
    options.title = first;
    return true;
  }
  options.flags = first + 1;
  if (argc > 2) options.title = argv[2];
  // The letters are read as the library reads them, so that the usage screen is shown for
  // exactly the letters it refuses.
  Settings settings;
  // Only the verdict is used: `settings` is dropped, and the converter gets the letters themselves
  // through `options`.
  return applyOptionLetters(options.flags, settings);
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
