#include "cli/line_text.h"

#include "core/amount_rules.h"

namespace talvok::cli {

LineText::LineText(LineForm form, std::size_t keep, bool (*is_space)(char16_t))
    : form_(form), keep_(keep < kMaxKeep ? keep : kMaxKeep), is_space_(is_space) {}

void LineText::Reset() {
  decoder_.Reset();
  kept_size_ = 0;
  length_ = 0;
  skipped_ = 0;
  taken_ = 0;
  pending_ = 0;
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
        case PastedUnit::kRemove:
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
  // The run before this unit was not at the end after all.
  for (std::uint64_t i = 0; i < pending_ && !full(); ++i) {
    if (i < keep_) {
      Commit(pending_units_[i], pending_at_[i], at);
    } else {
      Commit(char16_t{}, 0, at);
    }
  }
  pending_ = 0;
  if (!full()) Commit(unit, at, at);
}

void LineText::Hold(char16_t unit, std::uint64_t at) {
  if (pending_ < keep_) {
    pending_units_[pending_] = unit;
    pending_at_[pending_] = at;
  }
  ++pending_;
}

void LineText::Commit(char16_t unit, std::uint64_t at, std::uint64_t next_at) {
  if (kept_size_ < keep_) {
    kept_[kept_size_] = unit;
    kept_at_[kept_size_++] = at;
  } else {
    kept_at_[kMaxKeep] = next_at;
  }
  ++length_;
}

std::uint64_t LineText::WrittenOffset(std::size_t index) const {
  if (index < kept_size_) return kept_at_[index];
  if (length_ > kept_size_) return kept_at_[kMaxKeep];
  return kept_size_ == 0 ? skipped_ : kept_at_[kept_size_ - 1] + 1;
}

}  // namespace talvok::cli
