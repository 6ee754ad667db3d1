#include "win32/ui/clipboard.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "model/faults.h"
#include "win32/framework/text.h"

namespace talvok {

namespace {

// The clipboard takes only moveable memory.
constexpr UINT kBlockFlags = GMEM_MOVEABLE | GMEM_DDESHARE;

// A global memory block that is ours until it is released to the clipboard.
class OwnedBlock {
 public:
  // Allocates `size` bytes; throws std::bad_alloc when that fails.
  OwnedBlock(UINT flags, SIZE_T size)
      : block_(faults::Active("copy-alloc") ? nullptr : GlobalAlloc(flags, size)) {
    if (!block_) throw std::bad_alloc();
  }
  OwnedBlock() = default;
  OwnedBlock(OwnedBlock&& other) noexcept : block_(other.Release()) {}
  OwnedBlock& operator=(OwnedBlock&& other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  ~OwnedBlock() {
    if (block_) GlobalFree(block_);
  }

  HGLOBAL get() const { return block_; }
  explicit operator bool() const { return block_ != nullptr; }
  // Once placed, a block belongs to the clipboard and is not ours to free.
  HGLOBAL Release() { return std::exchange(block_, nullptr); }

 private:
  HGLOBAL block_ = nullptr;
};

// A block's memory, locked while this lives: unlocked on every way out.
template <class T>
class LockedMemory {
 public:
  explicit LockedMemory(HANDLE block)
      : block_(block), data_(static_cast<T*>(block ? GlobalLock(block) : nullptr)) {}
  ~LockedMemory() {
    if (data_) GlobalUnlock(block_);
  }
  LockedMemory(const LockedMemory&) = delete;
  LockedMemory& operator=(const LockedMemory&) = delete;

  T* data() const { return data_; }
  // How many T the block holds.
  SIZE_T count() const { return GlobalSize(block_) / sizeof(T); }

 private:
  HANDLE block_;
  T* data_;
};

// The clipboard, open while this lives: closed on every way out, so other
// programs can always copy and paste again.
class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
  ~OpenedClipboard() {
    if (open_) CloseClipboard();
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  bool open() const { return open_; }

 private:
  bool open_;
};

OwnedBlock MakeUnicodeBlock(const std::wstring& text) {
  const SIZE_T size = (text.size() + 1) * sizeof(wchar_t);
  OwnedBlock block(kBlockFlags, size);
  LockedMemory<wchar_t> memory(block.get());
  if (!memory.data()) throw std::bad_alloc();
  std::memcpy(memory.data(), text.c_str(), size);
  return block;
}

// Empty when the text cannot be converted to the thread's code page.
OwnedBlock MakeAnsiBlock(const std::wstring& text) {
  const int length = static_cast<int>(text.size()) + 1;  // with the terminating zero
  const int needed =
      WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return OwnedBlock();
  // Two bytes a character is enough for the double-byte code pages; a code
  // page like UTF-8 needs more, so the block grows to what the text needs.
  const SIZE_T size = std::max<SIZE_T>(2 * text.size() + 2, static_cast<SIZE_T>(needed));
  OwnedBlock block(kBlockFlags | GMEM_ZEROINIT, size);
  LockedMemory<char> memory(block.get());
  if (!memory.data()) throw std::bad_alloc();
  if (WideCharToMultiByte(CP_THREAD_ACP, 0, text.c_str(), length, memory.data(), needed, nullptr,
                          nullptr) != needed) {
    return OwnedBlock();
  }
  return block;
}

bool Place(UINT format, OwnedBlock& block) {
  if (!block) return false;
  if (faults::Active(format == CF_TEXT ? "set-text" : "set-unicode")) return false;
  if (!SetClipboardData(format, block.get())) return false;
  block.Release();
  return true;
}

// Length of the zero-terminated text at the start of `count` units, looking
// no further than one unit past kMaxPastedLength.
template <class T>
SIZE_T BoundedLength(const T* units, SIZE_T count) {
  const SIZE_T limit = std::min<SIZE_T>(count, kMaxPastedLength + 1);
  SIZE_T length = 0;
  while (length < limit && units[length] != 0) ++length;
  return length;
}

PasteRead ReadUnicode(HANDLE handle, std::wstring& text) {
  const LockedMemory<wchar_t> memory(handle);
  if (!memory.data()) return PasteRead::kNoText;
  const SIZE_T length = BoundedLength(memory.data(), memory.count());
  if (length > kMaxPastedLength) return PasteRead::kTooLong;
  [[maybe_unused]] faults::FailingAllocation fault("paste-copy");
  text.assign(memory.data(), length);
  return PasteRead::kText;
}

PasteRead ReadAnsi(HANDLE handle, std::wstring& text) {
  const LockedMemory<char> memory(handle);
  if (!memory.data()) return PasteRead::kNoText;
  // Each byte gives at most one UTF-16 unit: bounding the bytes bounds the text.
  const SIZE_T length = BoundedLength(memory.data(), memory.count());
  if (length > kMaxPastedLength) return PasteRead::kTooLong;
  std::wstring converted;
  if (length > 0) {
    const int n = static_cast<int>(length);
    const int units = MultiByteToWideChar(CP_THREAD_ACP, 0, memory.data(), n, nullptr, 0);
    if (units <= 0) return PasteRead::kNoText;
    [[maybe_unused]] faults::FailingAllocation fault("paste-copy");
    converted.resize(static_cast<std::size_t>(units));
    if (MultiByteToWideChar(CP_THREAD_ACP, 0, memory.data(), n, converted.data(), units) != units) {
      return PasteRead::kNoText;
    }
  }
  text.swap(converted);
  return PasteRead::kText;
}

}  // namespace

CopyOutcome CopyUpperToClipboard(HWND owner, const std::wstring& text) {
  OwnedBlock unicode = MakeUnicodeBlock(text);
  OwnedBlock ansi = MakeAnsiBlock(text);
  if (faults::Active("open-write")) return CopyOutcome::kBusy;
  const OpenedClipboard clipboard(owner);
  if (!clipboard.open()) return CopyOutcome::kBusy;
  if (!EmptyClipboard() || !Place(CF_UNICODETEXT, unicode)) return CopyOutcome::kFailed;
  // The Unicode text is the copy. Our 8-bit text only saves readers the
  // system's own conversion of it: when it cannot be placed, a program that
  // asks for 8-bit text gets that conversion instead, so the copy stands.
  Place(CF_TEXT, ansi);
  return CopyOutcome::kCopied;
}

PasteRead ReadPastedText(HWND owner, std::wstring& text) {
  if (faults::Active("open-read")) return PasteRead::kBusy;
  const OpenedClipboard clipboard(owner);
  if (!clipboard.open()) return PasteRead::kBusy;
  PasteRead source = PasteRead::kNoText;
  if (HANDLE unicode = GetClipboardData(CF_UNICODETEXT)) source = ReadUnicode(unicode, text);
  if (source == PasteRead::kNoText) {
    if (HANDLE ansi = GetClipboardData(CF_TEXT)) source = ReadAnsi(ansi, text);
  }
  if (source != PasteRead::kText) text.clear();
  return source;
}

PasteRead CSystemClipboard::ReadText(std::u16string& text) {
  std::wstring read;
  const PasteRead source = ReadPastedText(m_hOwner, read);
  if (source == PasteRead::kText) text = ToU16(read);
  return source;
}

CopyOutcome CSystemClipboard::WriteText(const std::u16string& text) {
  return CopyUpperToClipboard(m_hOwner, FromU16(text));
}

}  // namespace talvok
