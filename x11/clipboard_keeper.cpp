// talvok-clipboard: keeps a text on the X11 clipboard after Talvok has
// ended. On X11 a copied text lives in the program that copied it; where no
// clipboard manager runs to take it over, Talvok hands it to this small
// process, which has no window, writes nothing anywhere, and ends as soon as
// another program takes the clipboard or the display goes away. It answers
// as Talvok itself did (x11_text_owner.h).
//
// Started by Talvok only, with descriptors 0 and 1 on a socket, in the root
// folder, and nothing else open but 2. The hand-over: Talvok writes the
// text's length in decimal and a line feed, then the text (UTF-8); the
// keeper answers one byte, '1' once it owns the clipboard, '0' when it gives
// up (a text cut short, no display, the clipboard not taken). Then 0 and 1
// point to /dev/null.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "x11/x11_text_owner.h"
#include "x11/xcb_connection.h"

namespace {

// Longer than any text the dialog copies (a line edit holds 32,767
// characters), and small enough to answer in one request, so the text never
// needs to go in increments.
constexpr std::size_t kMaxText = 128 * 1024;

// Reads exactly `size` bytes; false when the stream ends or fails first.
bool ReadExactly(int fd, std::size_t size, std::string& text) {
  text.resize(size);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = read(fd, text.data() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The length line, then the text: all of it, or nothing.
bool ReadText(int fd, std::string& text) {
  std::size_t size = 0;
  for (int digits = 0;; ++digits) {
    std::string byte;
    if (!ReadExactly(fd, 1, byte)) return false;
    if (byte[0] == '\n' && digits > 0) break;
    if (byte[0] < '0' || byte[0] > '9' || digits >= 7) return false;
    size = size * 10 + static_cast<std::size_t>(byte[0] - '0');
  }
  return size <= kMaxText && ReadExactly(fd, size, text);
}

// Points `fd` at /dev/null; it stays taken, so no later descriptor (the X
// connection) lands on a standard stream.
void ToNull(int fd) {
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return;
  if (null != fd) {
    dup2(null, fd);
    close(null);
  }
}

// Tells Talvok how the hand-over went, once; then standard output is
// /dev/null too.
void Report(bool owns) {
  const char status = owns ? '1' : '0';
  while (write(STDOUT_FILENO, &status, 1) < 0 && errno == EINTR) {
  }
  ToNull(STDOUT_FILENO);
}

}  // namespace

int main() {
  std::string text;
  const bool whole = ReadText(STDIN_FILENO, text);
  ToNull(STDIN_FILENO);
  if (!whole) {
    Report(false);
    return 1;
  }
  const talvok::x11::XcbConnection x;
  if (!x.ok()) {
    Report(false);
    return 1;
  }
  talvok::x11::TextOwner owner(x, std::move(text));
  const bool owns = owner.Own();
  Report(owns);
  if (!owns) return 1;
  // Answers requests until another program takes the clipboard or the
  // display goes away.
  while (const talvok::x11::Event event = x.WaitForEvent()) {
    if (!owner.Handle(*event)) break;
  }
  return 0;
}
