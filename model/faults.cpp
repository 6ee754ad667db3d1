// Linked only into the builds with fault points (see faults.h).
#include "model/faults.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace talvok::faults {

namespace {

// Per thread: the fault hits the action that set it up, not a toolkit's
// thread that allocates meanwhile.
thread_local bool g_failNextAllocation = false;

// The list, read once; reading it allocates nothing.
const char* List() {
  static const char* const list = [] {
    const char* value = std::getenv("TALVOK_FAULTS");
    return value ? value : "";
  }();
  return list;
}

}  // namespace

bool Active(const char* point) {
  const std::size_t length = std::strlen(point);
  for (const char* item = List(); *item;) {
    const char* end = std::strchr(item, ',');
    const std::size_t n = end ? static_cast<std::size_t>(end - item) : std::strlen(item);
    if (n == length && std::strncmp(item, point, n) == 0) return true;
    if (!end) break;
    item = end + 1;
  }
  return false;
}

FailingAllocation::FailingAllocation(const char* point) {
  if (Active(point)) g_failNextAllocation = true;
}

FailingAllocation::~FailingAllocation() { g_failNextAllocation = false; }

}  // namespace talvok::faults

// Every allocation of the program goes through here in this build.
void* operator new(std::size_t size) {
  if (talvok::faults::g_failNextAllocation) {
    talvok::faults::g_failNextAllocation = false;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
