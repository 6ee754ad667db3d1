#include "cli/amount_lines.h"

#include <cstring>

#include "core/amount_rules.h"
#include "core/upper_conversion.h"

namespace talvok::cli {

namespace {

// Every verdict on an amount depends on its first kMaxAmountLength + 1 units
// at most: no longer text is acceptable, and the scan stops at its first
// fault.
constexpr std::size_t kAmountKeep = kMaxAmountLength + 1;

}  // namespace

AmountLines::AmountLines(const AmountOptions& options, OutputBuffer& out, OutputBuffer& messages)
    : options_(options),
      out_(out),
      messages_(messages),
      text_(options.clean ? LineForm::kPastedAmount : LineForm::kAmount, kAmountKeep) {}

void AmountLines::Lines(WholeLines& lines) {
  const char* line;
  std::size_t size;
  while (lines.Next(line, size)) Line(line, size);
}

// Inline in Lines: this is where nearly all the time of a big input goes.
inline void AmountLines::Line(const char* line, std::size_t size) {
  ++lines_;
  // Nearly every line is a plain amount: read where it lies, straight into
  // UTF-8 words. Anything else, including every refused line, takes the
  // general path, which also finds invalid UTF-8 anywhere in the line and
  // tidies it first under --clean (an acceptable text is one the tidying
  // leaves as it is).
  if (options_.quick && size <= kMaxAmountLength) {
    const AmountScan scan = talvok::detail::ScanPaddedAmount(line, size);
    if (scan.fault == AmountFault::kNone) {
      char* w = out_.Reserve(kMaxUpperUtf8 + 1);
      if (size != 0) w += talvok::detail::WriteUpperUtf8(scan.amount, w);
      *w++ = '\n';
      out_.Commit(w);
      return;
    }
  }
  General(line, size);
}

// The line text is empty between lines, ready for the pieces of a long one.
void AmountLines::General(const char* line, std::size_t size) {
  text_.FeedUtf8(std::string_view(line, size));
  text_.Finish();
  Answer({"line", lines_});
}

ReadEnd AmountLines::ReadAll(ByteSource& source, char* buffer, std::size_t size) {
  return ReadLines(source, buffer, size, *this);
}

void AmountLines::Piece(std::string_view bytes) { text_.FeedUtf8(bytes); }

void AmountLines::EndOfPieces() {
  ++lines_;
  text_.Finish();
  Answer({"line", lines_});
}

void AmountLines::CutLine() {
  text_.Reset();
  any_refused_ = true;
  Message(messages_) << "line " << lines_ + 1 << " was cut short by a read error: not converted";
}

void AmountLines::Argument(std::string_view utf8) {
  text_.FeedUtf8(utf8);
  text_.Finish();
  Answer({"argument", ++arguments_});
}

void AmountLines::Argument(std::u16string_view units) {
  text_.FeedUtf16(units);
  text_.Finish();
  Answer({"argument", ++arguments_});
}

void AmountLines::Answer(Origin origin) {
  Verdict(origin);
  text_.Reset();
}

void AmountLines::Verdict(Origin origin) {
  if (!text_.valid_utf8()) {
    Refuse(origin, "byte", text_.bad_byte(), false, "not valid UTF-8");
    return;
  }
  // A text longer than what was kept is refused within it.
  const std::u16string_view text = text_.kept();
  const AmountScan scan = ScanAmount(text.data(), text.size());
  if (scan.fault != AmountFault::kNone) {
    Refuse(origin, "character", scan.offset, options_.clean, DescribeAmountFault(scan.fault));
    return;
  }
  char* w = out_.Reserve(kMaxUpperUtf8 + 1);
  if (!text.empty()) w += talvok::detail::WriteUpperUtf8(scan.amount, w);
  *w++ = '\n';
  out_.Commit(w);
}

void AmountLines::Refuse(Origin origin, const char* unit, std::uint64_t offset, bool cleaned,
                         const char* what) {
  any_refused_ = true;
  char* w = out_.Reserve(1);
  *w++ = '\n';
  out_.Commit(w);
  Message(messages_) << origin.kind << " " << origin.number << ", " << unit << " " << offset + 1
                     << (cleaned ? " of the cleaned text" : "") << ": " << what;
}

Message::Message(OutputBuffer& to) : to_(to) { *this << "talvok-cli: "; }

Message::~Message() {
  *this << "\n";
  to_.Append(std::string_view(text_, size_));
}

Message& Message::operator<<(std::string_view text) {
  // A piece longer than the room left (a long system message) goes out as it is.
  if (text.size() > sizeof text_ - size_) {
    to_.Append(std::string_view(text_, size_));
    size_ = 0;
    if (text.size() > sizeof text_) {
      to_.Append(text);
      return *this;
    }
  }
  std::memcpy(text_ + size_, text.data(), text.size());
  size_ += text.size();
  return *this;
}

Message& Message::operator<<(std::uint64_t number) {
  char digits[20];
  std::size_t n = 0;
  do {
    digits[sizeof digits - ++n] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  return *this << std::string_view(digits + sizeof digits - n, n);
}

}  // namespace talvok::cli
