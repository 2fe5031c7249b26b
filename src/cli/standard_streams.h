// The process's standard streams as the byte source and sink of the adapters, and the one
// line on standard error that reports a failure.
#pragma once

#include "cli/text_input.h"
#include "cli/text_output.h"

namespace quilix {

// Puts both streams in binary mode where the platform has a text mode, so that only the
// program applies the DOS conventions, and turns a reader that went away, or a file grown
// to its size limit, into a write error rather than a signal.
void prepareStandardStreams();

ByteSource standardInput();
ByteSink standardOutput();

// Writes "quilix: <what>: <reason>" and a line end to standard error.
void reportFailure(const char* what, int error);

}  // namespace quilix
