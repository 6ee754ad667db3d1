// The npm package's side of the C library, compiled to WebAssembly with it:
// the library's functions are exported as they are (build-npm.sh names
// them), and this file adds what a caller without C's structs and pointers
// needs. The script (npm/index.js) asks for an area, writes the UTF-8 texts
// and the room for the answer into it, calls a function with this file's
// result, then reads the result's fields through the accessors below, so
// that it never depends on the struct's layout.
//
// No imports, and no allocation of its own: the area is a static buffer, or,
// for a text longer than it, pages the memory grows by for it alone.
#include <cstddef>
#include <cstdint>

#include "include/talvok/talvok.h"

namespace {

talvok_result result;
char small_area[8192];
char* large_area = nullptr;
std::size_t large_size = 0;
constexpr std::size_t kPage = 65536;

}  // namespace

#define EXPORT(name) extern "C" __attribute__((export_name(#name)))

// An area of at least `size` bytes for one call's texts and answer, valid
// until the next call; null when the memory cannot grow by that much. Pages
// grown here are after whatever the memory held, so nothing else uses them;
// a larger area later takes new pages and leaves the old ones be.
EXPORT(npm_area) char* NpmArea(std::size_t size) {
  if (size <= sizeof small_area) return small_area;
  if (size > large_size) {
    const std::size_t pages = size / kPage + 1;
    const long before = __builtin_wasm_memory_grow(0, pages);
    if (before < 0) return nullptr;
    large_area = reinterpret_cast<char*>(static_cast<std::size_t>(before) * kPage);
    large_size = pages * kPage;
  }
  return large_area;
}

// The bytes the static area holds: a call that fits needs no npm_area.
EXPORT(npm_small_area_size) std::size_t NpmSmallAreaSize() { return sizeof small_area; }

// The result every call is given, and its fields.
EXPORT(npm_result) talvok_result* NpmResult() { return &result; }
EXPORT(npm_fault) int NpmFault() { return result.fault; }
EXPORT(npm_side) int NpmSide() { return result.side; }
EXPORT(npm_placed) int NpmPlaced() { return result.placed; }
EXPORT(npm_character) std::size_t NpmCharacter() { return result.character; }
EXPORT(npm_length) std::size_t NpmLength() { return result.length; }
EXPORT(npm_needed) std::size_t NpmNeeded() { return result.needed; }
EXPORT(npm_amount_fen) std::uint64_t NpmAmountFen() { return result.amount_fen; }
EXPORT(npm_upper_fen) std::uint64_t NpmUpperFen() { return result.upper_fen; }
EXPORT(npm_negative) int NpmNegative() { return result.negative; }

// The reason for the result's fault, in `language`, into `out`: its length,
// or -1 when there is none or it does not fit.
EXPORT(npm_describe) long NpmDescribe(int language, char* out, std::size_t size) {
  std::size_t length = 0;
  const talvok_status status =
      talvok_describe(&result, static_cast<talvok_language>(language), out, size, &length);
  return status == TALVOK_OK ? static_cast<long>(length) : -1;
}
