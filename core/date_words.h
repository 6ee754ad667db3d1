// The words of cheque dates and what the rule writes of them, shared by the
// writing, the readers and the texts of date_rule.h.
//
// Internal to core/date_*.cpp.
#pragma once

namespace talvok::dates {

inline constexpr char16_t kDigitWords[] = u"零壹贰叁肆伍陆柒捌玖";
inline constexpr char16_t kZero = u'零';
inline constexpr char16_t kShi = u'拾';

// 零 in front of the months and days that could otherwise be lengthened: 壹月
// into 壹拾壹月, 伍日 into 壹拾伍日, 壹拾月 into 壹拾壹月, 贰拾日 into 贰拾壹日.
constexpr bool RuleWritesZeroBeforeMonth(unsigned month) {
  return month == 1 || month == 2 || month == 10;
}
constexpr bool RuleWritesZeroBeforeDay(unsigned day) { return day <= 9 || day % 10 == 0; }

// The simplified form of 貳 參 陸, the only words of a date with a traditional
// form of their own; 0 for any other unit.
constexpr char16_t SimplifiedOf(char16_t unit) {
  switch (unit) {
    case u'貳':
      return u'贰';
    case u'參':
      return u'叁';
    case u'陸':
      return u'陆';
    default:
      return 0;
  }
}

}  // namespace talvok::dates
