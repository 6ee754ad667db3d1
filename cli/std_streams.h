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

}  // namespace talvok::cli
