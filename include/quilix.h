/* Quilix: turns a raw Latin-1 (Windows) text into an HTML 3.2 document.
 *
 * The conversion of the quilix program, as a library. A converter takes the text in pieces of
 * any size and hands the document to a write function in large blocks; the bytes written are
 * exactly those of the program run with the same option letters, title and time, whatever
 * the sizes of the pieces.
 *
 * A converter keeps no state outside itself: converters on different threads run at once
 * and give the same bytes as one after another, but one converter must be used by one
 * thread at a time. Its memory, at most 512 KiB, is taken when it is made; feeding it
 * allocates nothing.
 */
#ifndef QUILIX_H
#define QUILIX_H

#include <stddef.h>
#include <time.h>

#if defined(_WIN32) && defined(QUILIX_SHARED_LIBRARY)
#define QUILIX_API __declspec(dllexport)
#elif defined(__GNUC__)
#define QUILIX_API __attribute__((visibility("default")))
#else
#define QUILIX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Writes `size` bytes of the document (never 0). Returns 0 when all are written; any other
 * value stops the conversion: nothing more is written, and the call that wrote returns that
 * value, as does every later call on the converter. An errno value is a good choice; -1 is
 * what quilix_convert returns when it cannot make a converter. */
typedef int (*quilix_write_fn)(void *context, const char *data, size_t size);

struct quilix_options {
  /* Option letters as on the command line, without the '-': "T" no tags, "e" no entities,
   * "d" no time stamp, "h" no HEAD, "s" no sections, "t" the title as a heading, "i"
   * indented paragraphs. NULL or "" for none. */
  const char *flags;
  /* The document's title, written as it is; NULL or "" for none. Cut to 79 bytes, as on
   * the command line. */
  const char *title;
  /* The local time that both stamps show; NULL: the clock, read for each stamp as the
   * program does. Copied when the converter is made. */
  const struct tm *time;
};

typedef struct quilix_converter quilix_converter;

/* A converter for `options` (NULL: the defaults) that writes through `write`, which is
 * passed `context`. The opening of the document is converted at once and written with the
 * first block. NULL when a letter of options->flags is '?' or any other that is not an
 * option letter (where the program shows its usage screen), when `write` is NULL, and when
 * memory runs out. */
QUILIX_API quilix_converter *quilix_new(const struct quilix_options *options, quilix_write_fn write,
                                        void *context);

/* Converts the next `size` bytes of the text (`data` may be NULL when `size` is 0). The
 * writer is called whenever the output buffer fills. From an end of text (the byte 0x1A) on,
 * bytes are ignored. Returns 0, or the writer's value once it has failed. A NULL converter,
 * or NULL data with a size, gives -1 and changes nothing. */
QUILIX_API int quilix_feed(quilix_converter *converter, const void *data, size_t size);

/* Whether the text has ended: 1 once an end of text (the byte 0x1A) has been fed, after
 * which further bytes are ignored and a caller may stop reading its source; 0 before, and
 * for a NULL converter. */
QUILIX_API int quilix_text_ended(const quilix_converter *converter);

/* Writes every byte converted so far; the conversion goes on with the next feed. Returns 0,
 * or the writer's value once it has failed. A NULL converter gives -1. */
QUILIX_API int quilix_flush(quilix_converter *converter);

/* Ends the text: converts the trailer and the closing and writes everything left. Returns 0,
 * or the writer's value once it has failed. Later calls of feed, flush and finish write
 * nothing and return what this call returned. A NULL converter gives -1. */
QUILIX_API int quilix_finish(quilix_converter *converter);

/* Frees the converter, without writing what is left; NULL is allowed. */
QUILIX_API void quilix_free(quilix_converter *converter);

/* The whole conversion of `size` bytes at `data` in one call: quilix_new, one quilix_feed,
 * quilix_finish and quilix_free. Returns 0, the writer's value once it has failed, or -1
 * where quilix_new would give NULL. */
QUILIX_API int quilix_convert(const struct quilix_options *options, const void *data, size_t size,
                              quilix_write_fn write, void *context);

/* The version of the conversion, "2.2". */
QUILIX_API const char *quilix_version(void);

#ifdef __cplusplus
}
#endif

#endif /* QUILIX_H */
