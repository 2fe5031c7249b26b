/* embed: the Quilix library in a C program. Converts standard input into an HTML document on
 * standard output, as `quilix -LETTERS TITLE` does, but with both time stamps showing
 * 2 January 2024, 00:00:00, and the text fed to the converter in pieces of 1 to 100 bytes.
 *
 *   embed [LETTERS [TITLE]] < text.txt > text.htm
 *
 * Build it against an installed Quilix with
 *   cc -std=c99 embed.c $(pkg-config --cflags --libs quilix) -o embed
 * or with find_package(Quilix) and the target Quilix::quilix (see CMakeLists.txt here).
 */
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <quilix.h>

/* The write function: each block of the document to the stream in `context`. A failure
 * returns errno, which stops the conversion and comes back from the call that wrote. */
static int write_block(void *context, const char *data, size_t size) {
  errno = 0;
  if (fwrite(data, 1, size, (FILE *)context) != size) return errno != 0 ? errno : EILSEQ;
  return 0;
}

/* Reports a failed call and gives the program's status for it. */
static int failed(const char *what, int status) {
  fprintf(stderr, "embed: %s: %s\n", what, status > 0 ? strerror(status) : "failed");
  return 2;
}

int main(int argc, char **argv) {
  struct tm moment;
  struct quilix_options options;
  quilix_converter *converter;
  static char text[65536];
  size_t length, done, piece = 1;
  int status;

  memset(&moment, 0, sizeof moment);
  moment.tm_year = 2024 - 1900;
  moment.tm_mon = 0;
  moment.tm_mday = 2;
  options.flags = argc > 1 ? argv[1] : NULL;
  options.title = argc > 2 ? argv[2] : NULL;
  options.time = &moment;

  /* NULL: a letter that is not an option, or no memory. */
  converter = quilix_new(&options, write_block, stdout);
  if (converter == NULL) {
    fprintf(stderr, "embed: no converter for the letters \"%s\"\n", argc > 1 ? argv[1] : "");
    return 1;
  }
  while ((length = fread(text, 1, sizeof text, stdin)) > 0) {
    for (done = 0; done < length; done += piece) {
      piece = piece % 100 + 1;
      if (piece > length - done) piece = length - done;
      status = quilix_feed(converter, text + done, piece);
      if (status != 0) {
        quilix_free(converter);
        return failed("writing the document", status);
      }
    }
  }
  if (ferror(stdin)) {
    quilix_free(converter);
    return failed("reading the text", errno);
  }
  status = quilix_finish(converter);
  quilix_free(converter);
  if (status != 0) return failed("writing the document", status);
  if (fflush(stdout) != 0) return failed("writing the document", errno);
  return 0;
}
