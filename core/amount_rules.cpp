/*
 * Judges amount texts, puts faults into words and tidies pasted text. Both checks take their
 * verdict from ScanAmountUnits, and the describing functions map a fault to fixed wording, the
 * Chinese ones through WriteChineseReason. The clean-up makes two passes: the first settles
 * spaces, points and trailing line breaks, and its result is fed unit by unit to a
 * PastedAmountTidy, whose verdict on the sign and the commas steers the second.
 */
#include "core/amount_rules.h"

namespace talvok {

// The empty text and a lone point pass: the scan itself does not raise kNoDigit, which
// CompleteAmount adds.
bool IsValidAmountText(std::u16string_view text) noexcept {
  return ScanAmountUnits(text.data(), text.size()).fault == AmountFault::kNone;
}

AmountCheck CheckAmountText(std::u16string_view text) noexcept {
  const AmountScan scan = ScanAmountUnits(text.data(), text.size());
  return {scan.fault, scan.fault == AmountFault::kNone ? 0 : scan.offset};
}

const char* DescribeAmountFault(AmountFault fault) noexcept {
  // The limits are spelled out in the texts; keep them in step.
  static_assert(kMaxIntegerDigits == 12 && kMaxFractionDigits == 2, "update the texts below");
  switch (fault) {
    case AmountFault::kNone:
      return "valid";
    case AmountFault::kTooManyIntegerDigits:
      return "more than 12 digits before the point";
    case AmountFault::kTooManyFractionDigits:
      return "more than 2 digits after the point";
    case AmountFault::kSecondPoint:
      return "a second point";
    case AmountFault::kBadCharacter:
      return "a character other than a digit or a point";
    case AmountFault::kNoDigit:
      return "no digit in the amount";
  }
  return "unknown";
}

namespace {

// @ stands for the character named.
constexpr std::u16string_view ReasonInChinese(AmountFault fault) {
  switch (fault) {
    case AmountFault::kNone:
      return u"";
    case AmountFault::kTooManyIntegerDigits:
      return u"小数点前超过 12 位数字";
    case AmountFault::kTooManyFractionDigits:
      return u"小数点后超过 2 位数字";
    case AmountFault::kSecondPoint:
      return u"第二个小数点";
    case AmountFault::kBadCharacter:
      return u"「@」不是数字或小数点";
    case AmountFault::kNoDigit:
      return u"金额中没有数字";
  }
  return u"";
}
static_assert(detail::EveryChineseReasonFits(AmountFault::kNoDigit, ReasonInChinese));

}  // namespace

ChineseFaultText DescribeAmountFaultInChinese(AmountFault fault, std::size_t offset,
                                              std::u16string_view text,
                                              std::uint64_t characters_before) noexcept {
  ChineseFaultText out;
  if (fault == AmountFault::kNone) return out;
  detail::WriteChineseReason(ReasonInChinese(fault), !text.empty(), offset, text, out,
                             characters_before);
  return out;
}

ChineseFaultText DescribeSignWithoutAmountInChinese(std::uint64_t characters_before) noexcept {
  ChineseFaultText out;
  detail::WriteChineseReason(u"负号后没有金额", true, 0, u"-", out, characters_before);
  return out;
}

void PastedAmountTidy::Take(char16_t unit) noexcept {
  if (IsCurrencySign(unit)) {
    ++signs_;
    // Only a sign in front may go; the commas are judged without it.
    if (units_++ == 0) {
      first_is_sign_ = true;
      return;
    }
  } else {
    ++units_;
  }
  if (IsPastedComma(unit)) {
    ++commas_;
    // The first comma needs one to three digits before it, a later one exactly three since the
    // last: 1,234,567 passes, while 1234,50 reaches its comma with lead_ at 4 and breaks.
    if (in_fraction_ || (commas_ == 1 ? lead_ < 1 || lead_ > 3 : group_ != 3)) broken_ = true;
    group_ = 0;
    return;
  }
  // Past the point only another comma can change the verdict on commas, so digits are no longer
  // counted.
  if (in_fraction_ || broken_) return;
  if (unit >= u'0' && unit <= u'9') {
    if (commas_ == 0) {
      // Stops at 4, which already rules out a comma, so a run of any length cannot overflow it.
      if (lead_ < 4) ++lead_;
    } else if (++group_ > 3) {
      broken_ = true;
    }
  } else if (unit == u'.') {
    // The point closes the last group: 1,23.5 has two digits there and breaks. Without a point,
    // drops_commas makes this test.
    if (commas_ != 0 && group_ != 3) broken_ = true;
    in_fraction_ = true;
  } else if (commas_ == 0) {
    lead_ = 4;  // no comma after this can separate thousands
  } else {
    broken_ = true;
  }
}

void CleanPastedAmountInPlace(std::u16string& text) noexcept {
  // Spaces go before the trailing line breaks are cut, so "12\r\n " loses
  // its line break too.
  std::size_t kept = 0;
  std::size_t end = 0;  // just past the last unit that is not a line break
  for (const char16_t unit : text) {
    switch (ClassifyPastedUnit(unit)) {
      case PastedUnit::kSpace:
        continue;
      case PastedUnit::kPoint:
        text[kept++] = u'.';
        end = kept;
        break;
      case PastedUnit::kLineBreak:
        // Kept without moving end: a later unit that stays carries end past it, so only the final
        // run is cut.
        text[kept++] = unit;
        break;
      case PastedUnit::kKeep:
        text[kept++] = unit;
        end = kept;
        break;
    }
  }
  text.resize(end);

  PastedAmountTidy tidy;
  // The last group can veto earlier commas (1,234,5 keeps both), so the whole text is judged
  // before anything is removed.
  for (const char16_t unit : text) tidy.Take(unit);
  const bool drop_commas = tidy.drops_commas();
  kept = 0;
  for (std::size_t i = tidy.drops_sign() ? 1 : 0; i < text.size(); ++i) {
    if (drop_commas && IsPastedComma(text[i])) continue;
    text[kept++] = text[i];
  }
  text.resize(kept);
}

std::u16string CleanPastedAmount(std::u16string_view text) {
  std::u16string result(text);
  CleanPastedAmountInPlace(result);
  return result;
}

}  // namespace talvok
