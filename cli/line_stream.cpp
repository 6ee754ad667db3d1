#include "cli/line_stream.h"

namespace talvok::cli {

void OutputBuffer::AppendInBlocks(std::string_view text) {
  while (!text.empty()) {
    const std::size_t room = static_cast<std::size_t>(end_ - begin_);
    const std::size_t n = text.size() < room ? text.size() : room;
    char* const w = Reserve(n);
    std::memcpy(w, text.data(), n);
    Commit(w + n);
    text.remove_prefix(n);
  }
}

bool OutputBuffer::Flush() {
  if (first_ != nullptr) first_->Flush();
  if (next_ != begin_ && !failed_)
    failed_ = !sink_.Write(begin_, static_cast<std::size_t>(next_ - begin_));
  next_ = begin_;
  return !failed_;
}

}  // namespace talvok::cli
