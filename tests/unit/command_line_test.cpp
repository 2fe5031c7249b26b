/*
 * Runs argument lists through parseCommandLine and reads the options back through settingsOf, the
 * library's own reader, so that both must agree on what is valid. A table covers flags, titles and
 * the lists that ask for the usage screen. Separate tests take the length limit of a title and the
 * screen that writeUsage sends through a TextOutput into a string.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.h"

namespace quilix {
namespace {

struct CommandLineCase {
  std::vector<const char*> arguments;  // without the program's name
  bool usage;                          // the usage screen is asked for
  const char* switches;                // the switches on, as option letters in "Tedhsti" order
  std::string title;
};

// Spells the switches in one fixed order however they were typed, so that -td reads back as "dt"
// and -ddd as "d".
std::string switchesOf(const Settings& s) {
  std::string letters;
  if (s.noTags) letters += 'T';
  if (s.noEntities) letters += 'e';
  if (s.noStamp) letters += 'd';
  if (s.noHead) letters += 'h';
  if (s.noSections) letters += 's';
  if (s.titleHeading) letters += 't';
  if (s.indentParagraphs) letters += 'i';
  return letters;
}

const std::string k79(79, 'x');

// Only the first argument can hold flags: after "-d", "-e" is the title, and "Notes" "-d" sets no
// switch. An empty first argument is itself the title, so the "Notes" behind it is ignored.
const CommandLineCase kCases[] = {
    {{}, false, "", ""},
    {{"-"}, false, "", ""},
    {{"-", "Notes"}, false, "", "Notes"},
    {{"-Tedhsti"}, false, "Tedhsti", ""},
    {{"-dTe"}, false, "Ted", ""},
    {{"-ddd"}, false, "d", ""},
    {{"-td", "My notes"}, false, "dt", "My notes"},
    {{"-d", "-e"}, false, "d", "-e"},
    {{"Notes", "-d"}, false, "", "Notes"},
    {{"Notes", "more", "words"}, false, "", "Notes"},
    {{"", "Notes"}, false, "", ""},
    {{"-d", ""}, false, "d", ""},
    {{"<b>&amp;\xe9"}, false, "", "<b>&amp;\xe9"},
    {{"-x"}, true, "", ""},
    {{"-D"}, true, "", ""},
    {{"-d?e"}, true, "", ""},
    {{"-?"}, true, "", ""},
    {{"--"}, true, "", ""},
    {{"-Notes"}, true, "", ""},
};

TEST(CommandLine, GivesTheSettingsOrTheUsageScreen) {
  for (const CommandLineCase& c : kCases) {
    std::vector<const char*> argv{"quilix"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // Left unset here, so the parser must fill it in on failure too: settingsOf reads it either
    // way and has to refuse it when the parse fails.
    quilix_options options;
    const bool parsed = parseCommandLine(static_cast<int>(argv.size()), argv.data(), options);
    // The options as the library reads them: every letter that parses is one it takes.
    Settings settings;
    EXPECT_EQ(settingsOf(&options, settings), parsed);
    std::string shown;
    for (const char* a : c.arguments) shown += std::string("'") + a + "' ";
    EXPECT_EQ(parsed, !c.usage) << shown;
    if (parsed) {
      EXPECT_EQ(switchesOf(settings), c.switches) << shown;
      EXPECT_EQ(std::string(settings.title), c.title) << shown;
    }
  }
}

TEST(CommandLine, CutsALongTitleToItsFirst79Bytes) {
  // 79 bytes is the longest title kept whole, 80 the shortest that is cut.
  for (std::size_t size : {79u, 80u, 200u}) {
    const std::string title = k79 + std::string(size - 79, 'y');
    const char* argv[] = {"quilix", title.c_str()};
    quilix_options options;
    ASSERT_TRUE(parseCommandLine(2, argv, options));
    Settings settings;
    ASSERT_TRUE(settingsOf(&options, settings));
    EXPECT_EQ(std::string(settings.title), k79) << size;
  }
}

TEST(CommandLine, UsageScreenEndsWithTheVersionAndBuildDate) {
  testing::StringSink sink;
  auto out = std::make_unique<TextOutput>(sink.sink());
  writeUsage(*out);
  out->flush();
  const std::string& usage = sink.bytes;
  // Searching backwards from position 0 can match only at the very start.
  EXPECT_EQ(usage.rfind("USE: QUILIX [-flags] [title] < infile.txt [ > outfile.ht]\r\n"
                        "\tFlags are to be together in a single string preceded by a '-':\r\n",
                        0),
            0u);
  // The match stops before the date, which changes with the build.
  EXPECT_NE(usage.find("\r\n\tQUILIX -die \"Why Mary had a lamb\" < lamb.txt > lamb.htm\r\n"
                       "Quilix v. 2.2 compiled "),
            std::string::npos);
  EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 15);
  EXPECT_EQ(std::count(usage.begin(), usage.end(), '\r'), 15);
}

}  // namespace
}  // namespace quilix
