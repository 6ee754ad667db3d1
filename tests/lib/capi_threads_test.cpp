// Every function of the library called from several threads at once, each
// with its own buffers, gives each thread the answers one thread alone gets.
// Built and run under ThreadSanitizer too (TALVOK_TSAN), which would see any
// state the calls share. A plain program, not a GoogleTest one, so that the
// ThreadSanitizer build compiles little more than the library.
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "talvok/talvok.h"

namespace {

// One round of calls, their answers and reasons joined into one text.
std::string Round(int seed) {
  std::string got;
  char out[TALVOK_MAX_RESULT];
  char reason[TALVOK_MAX_RESULT];
  talvok_result r;
  const auto say = [&](talvok_status status) {
    got += std::to_string(status) + ":" + out + ";";
    if (r.fault != TALVOK_FAULT_NONE) {
      talvok_describe(&r, (seed & 1) ? TALVOK_CHINESE : TALVOK_ENGLISH, reason, sizeof reason,
                      nullptr);
      got += reason;
    }
  };
  const std::string amount =
      std::to_string(seed * 7919 % 1000000) + "." + std::to_string(seed % 100);
  say(talvok_convert(amount.data(), amount.size(), 0, out, sizeof out, &r));
  const std::string upper = out;
  say(talvok_read_upper(upper.data(), upper.size(), TALVOK_READ_STRICT, out, sizeof out, &r));
  say(talvok_convert("1.2.3", 5, 0, out, sizeof out, &r));
  say(talvok_read_upper("壹元零零伍分", 18, 0, out, sizeof out, &r));
  say(talvok_check(amount.data(), amount.size(), "壹元整", 9, 0, out, sizeof out, &r));
  say(talvok_clean("¥1,234.50\r\n", 13, out, sizeof out, &r));
  say(talvok_date_to_upper("2026-02-29", 10, out, sizeof out, &r));
  say(talvok_date_to_upper("2026/1/15", 9, out, sizeof out, &r));
  say(talvok_date_read("贰零贰陆年壹月壹拾伍日", 33, TALVOK_READ_STRICT, out, sizeof out, &r));
  say(talvok_check_amount("12\xFF", 3, &r));
  got += talvok_version();
  return got;
}

}  // namespace

int main() {
  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  std::vector<std::string> want(kRounds);
  for (int i = 0; i < kRounds; ++i) want[i] = Round(i);
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &want, &wrong] {
      for (int i = 0; i < kRounds; ++i) {
        const int seed = (i + t * 37) % kRounds;
        if (Round(seed) != want[seed]) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  int failed = 0;
  for (int t = 0; t < kThreads; ++t) {
    if (wrong[t] != 0) std::printf("thread %d: %d rounds answered otherwise\n", t, wrong[t]);
    failed += wrong[t];
  }
  std::printf("%d threads, %d rounds each of every function: %d answered otherwise\n", kThreads,
              kRounds, failed);
  return failed == 0 ? 0 : 1;
}
