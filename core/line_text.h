// The text of one line of input, as far as a verdict on it can need it,
// gathered in constant memory however long the line is: talvok-cli's lines
// and the library's texts (lib/), which give the same answers from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/amount_rules.h"
#include "core/date_rule.h"
#include "core/upper_reading.h"
#include "core/utf8.h"

namespace talvok {

// How a line's text is tidied as it streams in.
enum class LineForm {
  kAmount,        // taken as it is
  kPastedAmount,  // tidied as Paste-and-copy tidies a paste (--clean)
  kUpperAmount,   // spaces at its start and end set aside
};

// Gathers a line from pieces of UTF-8 (or UTF-16 units) of any size and keeps
// only its first `keep` units after tidying, with the count of all of them and
// where its UTF-8 first went wrong: every verdict on an amount or an
// uppercase text depends on no more than a short prefix, and on whether more
// follows it. Never allocates.
class LineText {
 public:
  static constexpr std::size_t kMaxKeep = 64;

  // `is_space` tells, for kUpperAmount, which units may stand around the text.
  LineText(LineForm form, std::size_t keep, bool (*is_space)(char16_t) = nullptr);

  // Starts a new line.
  void Reset();
  // The next bytes of the line, split anywhere.
  void FeedUtf8(std::string_view bytes);
  // The next units of the line (a Windows argument, which is UTF-16 already).
  void FeedUtf16(std::u16string_view units);
  // Ends the line.
  void Finish();

  // From now on a '-' before the text (kAmount, kPastedAmount: before its
  // first unit kept) is set apart as its sign, not kept.
  void TakeSign() { signs_ = true; }
  // Whether the line had that sign, and where it was written.
  bool negative() const { return negative_; }
  std::uint64_t sign_at() const { return sign_at_; }

  // False when the bytes are not valid UTF-8; bad_byte() is then the offset
  // of the first sequence that is not, and the text is unspecified.
  bool valid_utf8() const { return decoder_.valid(); }
  std::uint64_t bad_byte() const { return decoder_.bad_offset(); }

  // The first min(length(), keep) units of the tidied text.
  std::u16string_view kept() const { return std::u16string_view(kept_, kept_size_); }
  // How many units the tidied text has, counted up to one more than `keep`:
  // more than kept().size() means it goes on past what was kept.
  std::uint64_t length() const { return length_; }
  // Units set aside before it (kUpperAmount: the spaces at its start).
  std::uint64_t skipped() const { return skipped_; }

  // Where the unit at `index` of kept() stands in the line as it was written,
  // before tidying, counted in units from its start. For the index just past
  // kept(): where the text goes on after the units kept; for a text longer
  // than kept(), that is the unit that made it longer, past the run of
  // spaces (kUpperAmount) or line breaks (kPastedAmount) before it.
  std::uint64_t WrittenOffset(std::size_t index) const;

 private:
  void Take(char16_t unit);
  // Adds `unit`, written at `at`, to the run that counts only if more follows.
  void Hold(char16_t unit, std::uint64_t at);
  // Keeps `unit`, which was written at `at`; `next_at` is where the text goes
  // on after the run it ends.
  void Commit(char16_t unit, std::uint64_t at, std::uint64_t next_at);
  // True once nothing more can change kept() or whether the text is longer.
  // Never for a paste: its last unit can still decide whether its commas go.
  bool full() const { return form_ != LineForm::kPastedAmount && length_ > keep_; }

  LineForm form_;
  bool signs_ = false;
  bool negative_ = false;
  std::uint64_t sign_at_ = 0;
  std::size_t keep_;
  std::size_t store_;  // units kept while the line comes in
  bool (*is_space_)(char16_t);
  PastedAmountTidy tidy_;
  Utf8Decoder decoder_;
  char16_t kept_[kMaxKeep];
  // Where each unit kept was written, and at kMaxKeep where the text went on.
  std::uint64_t kept_at_[kMaxKeep + 1];
  // A paste's: where the text went on after each unit kept.
  std::uint64_t kept_next_[kMaxKeep];
  std::size_t kept_size_ = 0;
  std::uint64_t length_ = 0;
  std::uint64_t skipped_ = 0;
  std::uint64_t taken_ = 0;  // units of the line as written, while any may be kept
  // A run of units that counts only if more text follows it (the line breaks
  // at the end of a paste, the spaces at the end of an uppercase text): its
  // length, and as many of its units, and where they were written, as could
  // be kept.
  std::uint64_t pending_ = 0;
  char16_t pending_units_[kMaxKeep];
  std::uint64_t pending_at_[kMaxKeep];
};

// Where a line of a pair, LEFT<TAB>RIGHT, stands as its pieces come in; the
// same for the pairs of amounts and of dates.
struct PairProgress {
  bool seen_tab = false;
  bool empty = true;  // no byte of the line yet

  // Feeds the next piece of the line: the units before its first tab go to
  // `left`, those after it to `right`. A tab is never part of a UTF-8
  // sequence, so the bytes can be split there before they are decoded.
  void Feed(std::string_view bytes, LineText& left, LineText& right);
  // Starts a new line.
  void Reset() { *this = PairProgress(); }
};

// The verdicts on a text gathered whole (finished, valid UTF-8), read as a
// whole or, when it went on past what was kept, as the start of a longer
// text, which is refused within the units kept: an uppercase amount
// (kUpperAmount form, IsSpaceAroundUpper, kMaxUpperReadLength + 1 units kept;
// kMaxSignedUpperReadLength + 1 when 负 may be read) and dates (kUpperAmount form,
// IsSpaceAroundDate, kMaxDigitDateLength + 1 or kMaxUpperDateLength + 1 units kept).
[[nodiscard]] UpperReading ReadGatheredUpper(const LineText& text, UpperForms forms,
                                             UpperSigns signs) noexcept;
[[nodiscard]] DateReading ReadGatheredDigitDate(const LineText& text) noexcept;
[[nodiscard]] DateReading ReadGatheredUpperDate(const LineText& text, DateForms forms) noexcept;

}  // namespace talvok
