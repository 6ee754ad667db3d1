#include "cli/date_lines.h"

#include "core/utf8.h"

namespace talvok::cli {

DateLines::DateLines(const DateOptions& options, OutputBuffer& out, OutputBuffer& messages)
    : LineHandler(out, messages),
      options_(options),
      digits_(LineForm::kUpperAmount, kMaxDigitDateLength + 1, IsSpaceAroundDate),
      upper_(LineForm::kUpperAmount, kMaxUpperDateLength + 1, IsSpaceAroundDate) {}

ReadEnd DateLines::ReadAll(ByteSource& source, char* buffer, std::size_t size) {
  return ReadLines(source, buffer, size, *this);
}

// In a pair, the first tab ends the date.
void DateLines::Gather(std::string_view bytes) {
  switch (options_.mode) {
    case DateMode::kWrite:
      digits_.FeedUtf8(bytes);
      return;
    case DateMode::kReverse:
      upper_.FeedUtf8(bytes);
      return;
    case DateMode::kCheck:
      break;
  }
  pair_.Feed(bytes, digits_, upper_);
}

// Arguments (UTF-16 on Windows); pairs come only as lines.
void DateLines::Gather(std::u16string_view units) {
  (options_.mode == DateMode::kReverse ? upper_ : digits_).FeedUtf16(units);
}

void DateLines::Forget() {
  digits_.Reset();
  upper_.Reset();
  pair_.Reset();
}

void DateLines::AnswerGathered(Origin origin) {
  digits_.Finish();
  upper_.Finish();
  switch (options_.mode) {
    case DateMode::kWrite:
      Write(origin);
      break;
    case DateMode::kReverse:
      Reverse(origin);
      break;
    case DateMode::kCheck:
      Check();
      break;
  }
  Forget();
}

void DateLines::Write(Origin origin) {
  if (!digits_.valid_utf8()) {
    Refuse(origin, "byte", digits_.bad_byte(), kNotUtf8Reason);
    return;
  }
  const DateReading reading = ReadGatheredDigitDate(digits_);
  if (reading.fault != DateFault::kNone) {
    Refuse(origin, "character", digits_.WrittenOffset(reading.offset),
           DescribeDateFault(reading, digits_.kept()).view());
    return;
  }
  char16_t upper[kMaxRuleDateLength];
  const std::size_t length = WriteUpperDate(reading.date, upper);
  char bytes[kMaxUtf8PerUnit * kMaxRuleDateLength];
  Answer(std::string_view(bytes, EncodeUtf8(std::u16string_view(upper, length), bytes)));
}

void DateLines::Reverse(Origin origin) {
  if (!upper_.valid_utf8()) {
    Refuse(origin, "byte", upper_.bad_byte(), kNotUtf8Reason);
    return;
  }
  const DateReading reading = ReadGatheredUpperDate(upper_, options_.forms);
  if (reading.fault != DateFault::kNone) {
    Refuse(origin, "character", upper_.WrittenOffset(reading.offset),
           DescribeDateFault(reading, upper_.kept()).view());
    return;
  }
  char iso[kIsoDateLength];
  FormatIsoDate(reading.date, iso);
  Answer(std::string_view(iso, kIsoDateLength));
}

void DateLines::Check() {
  if (!pair_.seen_tab) {
    Invalid(nullptr, nullptr, 0,
            pair_.empty ? "the line is empty" : "no tab between the date and the uppercase");
    return;
  }
  if (!digits_.valid_utf8()) {
    Invalid("date", "byte", digits_.bad_byte(), kNotUtf8Reason);
    return;
  }
  const DateReading date = ReadGatheredDigitDate(digits_);
  if (date.fault == DateFault::kEmpty) {
    Invalid("date", nullptr, 0, "no date");
    return;
  }
  if (date.fault != DateFault::kNone) {
    Invalid("date", "character", digits_.WrittenOffset(date.offset),
            DescribeDateFault(date, digits_.kept()).view());
    return;
  }
  if (!upper_.valid_utf8()) {
    Invalid("uppercase", "byte", upper_.bad_byte(), kNotUtf8Reason);
    return;
  }
  const DateReading upper = ReadGatheredUpperDate(upper_, options_.forms);
  if (upper.fault == DateFault::kEmpty) {
    Invalid("uppercase", nullptr, 0, "no date");
    return;
  }
  if (upper.fault != DateFault::kNone) {
    Invalid("uppercase", "character", upper_.WrittenOffset(upper.offset),
            DescribeDateFault(upper, upper_.kept()).view());
    return;
  }
  if (upper.date == date.date) {
    Answer("ok");
    return;
  }
  any_refused_ = true;
  char upper_iso[kIsoDateLength];
  char date_iso[kIsoDateLength];
  FormatIsoDate(upper.date, upper_iso);
  FormatIsoDate(date.date, date_iso);
  Message(out_, "mismatch: uppercase reads ")
      << std::string_view(upper_iso, kIsoDateLength) << ", date is "
      << std::string_view(date_iso, kIsoDateLength);
}

}  // namespace talvok::cli
