#include "cli/error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/support/test_text.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace talvok::cli {
namespace {

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// A system's text comes whole, however long: a Chinese text of 400
// characters is 1,200 bytes of UTF-8, and no character is cut.
TEST(ErrorText, KeepsALongTextWholeInUtf8) {
  const std::string cases[] = {
      Repeated("磁盘空间不足", 67), Repeated("x", 5000),
      Repeated("设备\xF0\x9F\x98\x80", 150),  // pairs at every place a cut could fall
  };
  for (const std::string& text : cases) {
    ErrorText error;
    error.SetUtf16(test::U16(text));
    EXPECT_EQ(error.get(), text) << text.size() << " bytes";
  }
  ErrorText none;
  none.SetUtf16(u"");
  EXPECT_STREQ(none.get(), "unknown error");
}

// The system's own text for a common error, without its line end.
TEST(ErrorText, TakesTheSystemsText) {
  ErrorText error;
#ifdef _WIN32
  SetLastError(ERROR_DISK_FULL);
  error.SetFromLastError();
#else
  error.SetFromErrno(ENOSPC);
#endif
  const std::string text = error.get();
  EXPECT_NE(text, "unknown error");
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '\n');
  EXPECT_NE(text.back(), '\r');
}

}  // namespace
}  // namespace talvok::cli
