// The process's standard streams as a ByteSource and ByteSinks. On Windows a
// stream that is a console is read and written as UTF-16 (the console shows
// Chinese whatever its code page); everywhere else, and for redirected
// streams, the bytes are UTF-8 as they are.
#pragma once

#include "cli/line_stream.h"

namespace talvok::cli {

ByteSource& StandardInput();
ByteSink& StandardOutput();
ByteSink& StandardError();

// True when standard output and standard error reach one place where their
// bytes interleave: the same file, pipe or socket, or terminals (2>&1, or a
// terminal for both). Not for a device that discards them, such as the null
// device.
bool OutputAndErrorMeet();

}  // namespace talvok::cli
