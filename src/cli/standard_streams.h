// The process's standard streams as the byte source and sink of the adapters, and the one
// line on standard error that reports a failure.
#pragma once

#include "cli/text_input.h"
#include "common/text_output.h"

namespace quilix {

// Puts both streams in binary mode where the platform has a text mode, so that only the
// program applies the DOS conventions, and turns a file grown to its size limit into a write
// error rather than a signal. A reader that goes away ends the process by SIGPIPE, as it
// does other filters, unless whoever started the program ignores that signal.
void prepareStandardStreams();

// Both streams wait, where they were left non-blocking, until they can go on. Standard
// input tells when a read would wait, unless it is a file.
ByteSource standardInput();
ByteSink standardOutput();

// Whether a write failed because the reader closed its end of the pipe: the end of the
// run, but no failure to report.
bool readerWentAway(int error);

// Writes "quilix: <what>: <reason>" and a line end to standard error.
void reportFailure(const char* what, int error);

}  // namespace quilix
