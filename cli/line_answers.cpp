#include "cli/line_answers.h"

#include <cstring>

namespace talvok::cli {

void LineAnswers::Answer(std::string_view text) {
  char* w = out_.Reserve(text.size() + 1);
  if (!text.empty()) std::memcpy(w, text.data(), text.size());
  w[text.size()] = '\n';
  out_.Commit(w + text.size() + 1);
}

void LineAnswers::Refuse(Origin origin, const char* unit, std::uint64_t offset,
                         std::string_view what) {
  any_refused_ = true;
  // The message first: where both streams meet, it stands just above the
  // empty line it explains.
  Message(messages_) << origin.kind << " " << origin.number << ", " << unit << " " << offset + 1
                     << ": " << what;
  Answer({});
}

void LineAnswers::SayCut() {
  any_refused_ = true;
  Message(messages_) << "line " << lines_ + 1 << " was cut short by a read error: not converted";
}

void LineAnswers::Invalid(const char* side, const char* unit, std::uint64_t offset,
                          std::string_view what) {
  any_refused_ = true;
  Message line(out_, "invalid: ");
  if (side != nullptr) {
    line << side;
    if (unit != nullptr) line << ", " << unit << " " << offset + 1;
    line << ": ";
  }
  line << what;
}

Message::Message(OutputBuffer& to, std::string_view start) : to_(to) {
  to_.BeginMessage();
  *this << start;
}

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
