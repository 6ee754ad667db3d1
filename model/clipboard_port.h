// The clipboard as every view of the dialog sees it: what reading and
// writing it can give, and the small interface a view implements. Kept apart
// from the model so that a platform's clipboard code needs no more than this.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvok {

// The longest clipboard text a view reads, in UTF-16 units (in bytes, for
// 8-bit text: each byte gives at most one unit). No amount is anywhere near
// it, even among the separators of a pasted column; yet it keeps the few
// copies that the clean-up makes well inside a 32-bit process's memory.
inline constexpr std::size_t kMaxPastedLength = std::size_t{16} << 20;

// What reading the clipboard gave, and what writing it did. Listed once,
// here, as the notices are: the web page, whose script numbers them too,
// checks its own lists against these.
#define TALVOK_PASTE_READS(X)                                                    \
  X(Busy)       /* another program holds the clipboard: nothing was read */      \
  X(NoText)     /* it holds no text (an image, say) */                           \
  X(TooLong)    /* its text is longer than kMaxPastedLength: not read */         \
  X(Text)       /* the text was read */                                          \
  X(NotAllowed) /* the system does not let this program read the clipboard (a */ \
                /* browser that refuses a page): nothing was read */

#define TALVOK_COPY_OUTCOMES(X)                                                   \
  X(Copied) /* the text is on the clipboard */                                    \
  X(Busy)   /* another program holds the clipboard: it is as it was */            \
  X(Failed) /* the clipboard was opened but the text could not be placed; what */ \
            /* it held before may be gone */

#define TALVOK_ENUMERATOR(name) k##name,
enum class PasteRead { TALVOK_PASTE_READS(TALVOK_ENUMERATOR) };
enum class CopyOutcome { TALVOK_COPY_OUTCOMES(TALVOK_ENUMERATOR) };
#undef TALVOK_ENUMERATOR

// The clipboard as the dialog uses it.
class ClipboardPort {
 public:
  virtual ~ClipboardPort() = default;
  // Reads the clipboard's text into `text` when the result is kText;
  // otherwise `text` is left alone. May throw std::bad_alloc, leaving the
  // clipboard as it was.
  virtual PasteRead ReadText(std::u16string& text) = 0;
  // Puts `text` on the clipboard. May throw std::bad_alloc before it
  // touches the clipboard, which is then as it was.
  virtual CopyOutcome WriteText(const std::u16string& text) = 0;
};

// A clipboard text ends at its first NUL, as on Windows, whatever the
// platform hands over: the part of `text` before it.
template <class Char>
constexpr std::basic_string_view<Char> UpToFirstNul(std::basic_string_view<Char> text) noexcept {
  const std::size_t nul = text.find(Char{});
  return nul == text.npos ? text : text.substr(0, nul);
}

}  // namespace talvok
