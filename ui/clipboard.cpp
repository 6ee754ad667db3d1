#include "ui/clipboard.h"

#include <algorithm>
#include <cstring>

namespace talvok {

namespace {

// Text larger than this is not an amount, and near the limits of the
// conversion functions' int lengths.
constexpr SIZE_T kMaxTextBytes = 1073741823;

// The clipboard takes only moveable memory.
constexpr UINT kBlockFlags = GMEM_MOVEABLE | GMEM_DDESHARE;

HGLOBAL MakeUnicodeBlock(const std::wstring& text) {
  const SIZE_T size = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(kBlockFlags, size);
  if (!block) return nullptr;
  void* target = GlobalLock(block);
  if (!target) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(target, text.c_str(), size);
  GlobalUnlock(block);
  return block;
}

HGLOBAL MakeAnsiBlock(const std::wstring& text) {
  const int length = static_cast<int>(text.size()) + 1;  // with the terminating zero
  const int needed =
      WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return nullptr;
  // Two bytes a character is enough for the double-byte code pages; a code
  // page like UTF-8 needs more, so the block grows to what the text needs.
  const SIZE_T block_size = std::max<SIZE_T>(2 * text.size() + 2, static_cast<SIZE_T>(needed));
  HGLOBAL block = GlobalAlloc(kBlockFlags | GMEM_ZEROINIT, block_size);
  if (!block) return nullptr;
  auto* bytes = static_cast<char*>(GlobalLock(block));
  const bool converted =
      bytes && WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), length, bytes, needed,
                                   nullptr, nullptr) == needed;
  if (bytes) GlobalUnlock(block);
  if (!converted) {
    GlobalFree(block);
    return nullptr;
  }
  return block;
}

bool ReadUnicode(HANDLE handle, std::wstring& text) {
  const auto* units = static_cast<const wchar_t*>(GlobalLock(handle));
  if (!units) return false;
  const SIZE_T count = GlobalSize(handle) / sizeof(wchar_t);
  SIZE_T length = 0;
  while (length < count && units[length] != L'\0') ++length;
  text.assign(units, length);
  GlobalUnlock(handle);
  return true;
}

bool ReadAnsi(HANDLE handle, std::wstring& text) {
  const auto* bytes = static_cast<const char*>(GlobalLock(handle));
  if (!bytes) return false;
  const SIZE_T size = GlobalSize(handle);
  SIZE_T length = 0;
  while (length < size && bytes[length] != '\0') ++length;
  bool ok = length < kMaxTextBytes;
  text.clear();
  if (ok && length > 0) {
    const int n = static_cast<int>(length);
    const int units = MultiByteToWideChar(CP_THREAD_ACP, 0, bytes, n, nullptr, 0);
    ok = units > 0;
    if (ok) {
      text.resize(static_cast<std::size_t>(units));
      ok = MultiByteToWideChar(CP_THREAD_ACP, 0, bytes, n, text.data(), units) == units;
    }
    if (!ok) text.clear();
  }
  GlobalUnlock(handle);
  return ok;
}

}  // namespace

bool CopyUpperToClipboard(HWND owner, const std::wstring& text) {
  HGLOBAL unicode = MakeUnicodeBlock(text);
  HGLOBAL ansi = unicode ? MakeAnsiBlock(text) : nullptr;
  if (!unicode || !ansi) {
    if (unicode) GlobalFree(unicode);
    return false;
  }
  if (!OpenClipboard(owner)) {
    GlobalFree(unicode);
    GlobalFree(ansi);
    return false;
  }
  bool placed = false;
  if (EmptyClipboard()) {
    // Once placed, a block belongs to the clipboard and is not ours to free.
    if (SetClipboardData(CF_UNICODETEXT, unicode)) {
      unicode = nullptr;
      if (SetClipboardData(CF_TEXT, ansi)) {
        ansi = nullptr;
        placed = true;
      }
    }
  }
  CloseClipboard();
  if (unicode) GlobalFree(unicode);
  if (ansi) GlobalFree(ansi);
  return placed;
}

PasteSource ReadPastedText(HWND owner, std::wstring& text) {
  if (!OpenClipboard(owner)) return PasteSource::kBusy;
  bool read = false;
  if (HANDLE unicode = GetClipboardData(CF_UNICODETEXT)) read = ReadUnicode(unicode, text);
  if (!read) {
    if (HANDLE ansi = GetClipboardData(CF_TEXT)) read = ReadAnsi(ansi, text);
  }
  CloseClipboard();
  if (!read) {
    text.clear();
    return PasteSource::kNoText;
  }
  return PasteSource::kText;
}

}  // namespace talvok
