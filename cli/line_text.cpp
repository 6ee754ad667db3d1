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
          if (pending_ < keep_) pending_units_[pending_] = unit;
          ++pending_;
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
          if (pending_ < keep_) pending_units_[pending_] = unit;
          ++pending_;
        }
        return;
      }
      break;
  }
  // The run before this unit was not at the end after all.
  for (std::uint64_t i = 0; i < pending_ && !full(); ++i) {
    Commit(i < keep_ ? pending_units_[i] : char16_t{});
  }
  pending_ = 0;
  if (!full()) Commit(unit);
}

void LineText::Commit(char16_t unit) {
  if (kept_size_ < keep_) kept_[kept_size_++] = unit;
  ++length_;
}

}  // namespace talvok::cli
