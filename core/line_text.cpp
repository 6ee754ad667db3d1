#include "core/line_text.h"

#include <cstring>

#include "core/amount_rules.h"

namespace talvok {

LineText::LineText(LineForm form, std::size_t keep, bool (*is_space)(char16_t))
    : form_(form),
      keep_(keep < kMaxKeep ? keep : kMaxKeep),
      // A paste keeps its currency sign and commas until the line's end tells
      // whether they go; the most they can be among the first units of a
      // text whose commas go is one in four, so kMaxKeep units always hold
      // the first keep_ + 1 units of the tidied text.
      store_(form == LineForm::kPastedAmount ? kMaxKeep : keep_),
      is_space_(is_space) {}

void LineText::Reset() {
  decoder_.Reset();
  kept_size_ = 0;
  length_ = 0;
  skipped_ = 0;
  taken_ = 0;
  pending_ = 0;
  negative_ = false;
  tidy_ = PastedAmountTidy();
}

void LineText::FeedUtf8(std::string_view bytes) {
  if (full()) {
    // Past what any verdict needs: only whether the bytes are UTF-8 matters.
    decoder_.Check(bytes);
    return;
  }
  decoder_.Feed(bytes, [this](char16_t unit) { Take(unit); });
}

void LineText::FeedUtf16(std::u16string_view units) {
  for (const char16_t unit : units) {
    if (full()) return;
    Take(unit);
  }
}

void LineText::Take(char16_t unit) {
  if (full()) return;
  const std::uint64_t at = taken_++;
  switch (form_) {
    case LineForm::kAmount:
      break;
    case LineForm::kPastedAmount:
      switch (ClassifyPastedUnit(unit)) {
        case PastedUnit::kSpace:
          return;
        case PastedUnit::kPoint:
          unit = u'.';
          break;
        case PastedUnit::kLineBreak:
          // Cut only if nothing but line breaks follows.
          Hold(unit, at);
          return;
        case PastedUnit::kKeep:
          break;
      }
      break;
    case LineForm::kUpperAmount:
      if (is_space_(unit)) {
        if (length_ == 0) {
          ++skipped_;
        } else {
          Hold(unit, at);
        }
        return;
      }
      break;
  }
  // The sign is no part of what the amount rules read, nor of the paste the
  // tidying sees: set apart before anything is kept.
  if (signs_ && unit == u'-' && length_ == 0 && pending_ == 0 && !negative_) {
    negative_ = true;
    sign_at_ = at;
    return;
  }
  // The run before this unit was not at the end after all.
  for (std::uint64_t i = 0; i < pending_ && !full(); ++i) {
    if (i < store_) {
      Commit(pending_units_[i], pending_at_[i], at);
    } else {
      Commit(char16_t{}, 0, at);
    }
  }
  pending_ = 0;
  if (!full()) Commit(unit, at, at);
}

void LineText::Hold(char16_t unit, std::uint64_t at) {
  if (pending_ < store_) {
    pending_units_[pending_] = unit;
    pending_at_[pending_] = at;
  }
  ++pending_;
}

void LineText::Commit(char16_t unit, std::uint64_t at, std::uint64_t next_at) {
  // A line break of a long run that was not stored is taken as '\n': to the
  // tidying it is the same.
  if (form_ == LineForm::kPastedAmount) tidy_.Take(unit == char16_t{} ? u'\n' : unit);
  if (kept_size_ < store_) {
    kept_[kept_size_] = unit;
    kept_next_[kept_size_] = next_at;
    kept_at_[kept_size_++] = at;
  } else if (length_ == store_) {
    kept_at_[kMaxKeep] = next_at;
  }
  ++length_;
}

void LineText::Finish() {
  decoder_.Finish();
  if (form_ != LineForm::kPastedAmount) return;
  // Now that the whole line is known: the sign in front and the commas go, or
  // stay, as the clean-up of a paste decides.
  const bool drop_sign = tidy_.drops_sign();
  const bool drop_commas = tidy_.drops_commas();
  const std::uint64_t length = length_ - (drop_sign ? 1 : 0) - (drop_commas ? tidy_.commas() : 0);
  std::size_t out = 0;
  for (std::size_t i = drop_sign ? 1 : 0; i < kept_size_ && out <= keep_; ++i) {
    if (drop_commas && IsPastedComma(kept_[i])) continue;
    if (out == keep_) {
      kept_at_[kMaxKeep] = kept_next_[i];
    } else {
      kept_[out] = kept_[i];
      kept_at_[out] = kept_at_[i];
    }
    ++out;
  }
  kept_size_ = out < keep_ ? out : keep_;
  length_ = length < keep_ + 1 ? length : keep_ + 1;
}

std::uint64_t LineText::WrittenOffset(std::size_t index) const {
  if (index < kept_size_) return kept_at_[index];
  if (length_ > kept_size_) return kept_at_[kMaxKeep];
  return kept_size_ == 0 ? skipped_ : kept_at_[kept_size_ - 1] + 1;
}

void PairProgress::Feed(std::string_view bytes, LineText& left, LineText& right) {
  if (!bytes.empty()) empty = false;
  if (!seen_tab) {
    const void* tab = std::memchr(bytes.data(), '\t', bytes.size());
    if (tab == nullptr) {
      left.FeedUtf8(bytes);
      return;
    }
    const auto at = static_cast<std::size_t>(static_cast<const char*>(tab) - bytes.data());
    left.FeedUtf8(bytes.substr(0, at));
    seen_tab = true;
    bytes.remove_prefix(at + 1);
  }
  right.FeedUtf8(bytes);
}

UpperReading ReadGatheredUpper(const LineText& text, UpperForms forms, UpperSigns signs) noexcept {
  return text.length() > text.kept().size() ? ReadUpperAmountStart(text.kept(), forms, signs)
                                            : ReadUpperAmount(text.kept(), forms, signs);
}

DateReading ReadGatheredDigitDate(const LineText& text) noexcept {
  return text.length() > text.kept().size() ? ReadDigitDateStart(text.kept())
                                            : ReadDigitDate(text.kept());
}

DateReading ReadGatheredUpperDate(const LineText& text, DateForms forms) noexcept {
  return text.length() > text.kept().size() ? ReadUpperDateStart(text.kept(), forms)
                                            : ReadUpperDate(text.kept(), forms);
}

}  // namespace talvok
