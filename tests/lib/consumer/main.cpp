// Reads an uppercase amount and checks a pair through the installed library.
#include <talvok/talvok.h>

#include <cstdio>
#include <string>

int main() {
  const std::string upper = "壹仟贰佰叁拾肆元伍角陆分";
  char out[TALVOK_MAX_RESULT];
  talvok_result result;
  if (talvok_read_upper(upper.data(), upper.size(), TALVOK_READ_STRICT, out, sizeof out, &result) !=
      TALVOK_OK) {
    return 1;
  }
  std::printf("%s\n", out);
  talvok_check("1234.56", 7, upper.data(), upper.size(), 0, out, sizeof out, &result);
  std::printf("%s\n", out);
  std::printf("%s\n", talvok_version());
  return 0;
}
