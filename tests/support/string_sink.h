// A byte sink that keeps what talvok-cli's handlers write, for tests and
// fuzz targets that compare their output.
#pragma once

#include <cstddef>
#include <string>

#include "cli/line_stream.h"

namespace talvok::test {

class StringSink : public cli::ByteSink {
 public:
  bool Write(const char* data, std::size_t size) override {
    text.append(data, size);
    return true;
  }
  const char* error() const override { return ""; }
  std::string text;
};

}  // namespace talvok::test
