#include "x11/x11_selection.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "x11/xcb_connection.h"

namespace talvok::x11 {

namespace {

using Clock = std::chrono::steady_clock;

struct PropertyReply {
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply{nullptr, &std::free};
  std::string_view bytes() const {
    if (!reply || reply->format != 8) return {};
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
  }
};

// Reads and deletes a property of our window, asking for at most `limit` + 1
// bytes, so that a longer value shows as bytes left over.
PropertyReply TakeProperty(const XcbConnection& x, xcb_window_t window, xcb_atom_t property,
                           std::size_t limit) {
  const auto words = static_cast<std::uint32_t>(limit / 4 + 1);
  PropertyReply out;
  out.reply.reset(xcb_get_property_reply(
      x.get(), xcb_get_property(x.get(), 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, words),
      nullptr));
  return out;
}

// Waits for the owner's answer to our request, or for an increment of it.
// Nothing when the deadline passed first.
Event WaitFor(const XcbConnection& x, xcb_window_t window, xcb_atom_t property,
              Clock::time_point deadline, bool increment) {
  while (Event event = x.WaitForEvent(deadline)) {
    if (!increment && KindOf(*event) == XCB_SELECTION_NOTIFY) {
      const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get());
      if (notify->requestor == window) return event;
    }
    if (increment && KindOf(*event) == XCB_PROPERTY_NOTIFY) {
      const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
      if (change->window == window && change->atom == property &&
          change->state == XCB_PROPERTY_NEW_VALUE) {
        return event;
      }
    }
  }
  return Event(nullptr, &std::free);
}

enum class Answer { kRefused, kNoAnswer, kTooLong, kText };

struct Reading {
  const XcbConnection& x;
  xcb_window_t window;
  xcb_atom_t clipboard, property, incr;
  xcb_timestamp_t time;
  std::size_t limit;
  std::chrono::milliseconds patience;
  Clock::time_point deadline;  // of the whole transfer

  Clock::time_point AnswerBy() const { return std::min(Clock::now() + patience, deadline); }

  // Asks the owner of CLIPBOARD for `target`: its value in `bytes`, the
  // type it named in `type`, `format` its unit's bits.
  Answer Request(xcb_atom_t target, std::string& bytes, xcb_atom_t& type,
                 std::uint8_t& format) const {
    xcb_convert_selection(x.get(), window, clipboard, target, property, time);
    xcb_flush(x.get());
    const Event answer = WaitFor(x, window, property, AnswerBy(), false);
    if (!answer) return Answer::kNoAnswer;
    const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(answer.get());
    if (notify->property == XCB_ATOM_NONE) return Answer::kRefused;

    PropertyReply first = TakeProperty(x, window, property, limit);
    if (!first.reply) return Answer::kNoAnswer;
    type = first.reply->type;
    format = first.reply->format;
    if (first.reply->type != incr) {
      if (first.reply->bytes_after > 0) return Answer::kTooLong;
      const auto* value = static_cast<const char*>(xcb_get_property_value(first.reply.get()));
      bytes.assign(value,
                   static_cast<std::size_t>(xcb_get_property_value_length(first.reply.get())) *
                       (format / 8));
      return Answer::kText;
    }
    // Deleting the INCR property (TakeProperty did) asks for the first
    // piece; each piece deleted asks for the next, and an empty one ends the
    // text. All of it within the one deadline.
    xcb_flush(x.get());
    bytes.clear();
    for (bool first_piece = true;; first_piece = false) {
      if (!WaitFor(x, window, property, AnswerBy(), true)) return Answer::kNoAnswer;
      PropertyReply piece = TakeProperty(x, window, property, limit - bytes.size());
      xcb_flush(x.get());
      if (!piece.reply) return Answer::kNoAnswer;
      if (first_piece) {
        type = piece.reply->type;
        format = piece.reply->format;
      }
      const std::string_view more = piece.bytes();
      if (more.empty()) return Answer::kText;
      if (piece.reply->bytes_after > 0 || more.size() > limit - bytes.size()) {
        return Answer::kTooLong;
      }
      bytes.append(more);
    }
  }
};

bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    std::size_t more;
    std::uint32_t code;
    if (byte < 0x80) {
      ++i;
      continue;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
      more = 1;
      code = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      more = 2;
      code = byte & 0x0F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      more = 3;
      code = byte & 0x07;
    } else {
      return false;
    }
    if (i + more >= text.size()) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // No overlong form, no surrogate, nothing past U+10FFFF.
    if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += more + 1;
  }
  return true;
}

void AppendLatin1(std::string& utf8, unsigned char byte) {
  if (byte < 0x80) {
    utf8 += static_cast<char>(byte);
  } else {
    utf8 += static_cast<char>(0xC0 | (byte >> 6));
    utf8 += static_cast<char>(0x80 | (byte & 0x3F));
  }
}

std::string FromLatin1(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (const char c : text) AppendLatin1(utf8, static_cast<unsigned char>(c));
  return utf8;
}

// A GB 2312 character, as its two bytes in EUC-CN, in UTF-8.
bool AppendGb2312(std::string& utf8, unsigned char first, unsigned char second) {
  static const iconv_t convert = iconv_open("UTF-8", "GB2312");
  if (convert == reinterpret_cast<iconv_t>(-1)) return false;
  char in[2] = {static_cast<char>(first), static_cast<char>(second)};
  char out[8];
  char* in_at = in;
  char* out_at = out;
  std::size_t in_left = 2, out_left = sizeof out;
  iconv(convert, nullptr, nullptr, nullptr, nullptr);
  if (iconv(convert, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
    return false;
  }
  utf8.append(out, static_cast<std::size_t>(out_at - out));
  return true;
}

// How the bytes of a target are read.
enum class Encoding {
  kUtf8,
  kUtf8ElseLatin1,  // text/plain names no character set
  kLatin1,
  kByType,  // COMPOUND_TEXT, TEXT: the property's type names the encoding
};

}  // namespace

bool DecodeCompoundText(std::string_view text, std::string& utf8) {
  // The initial state: ASCII on the left half, Latin-1's upper half on the
  // right.
  bool left_gb = false, right_gb = false;
  utf8.clear();
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::string_view rest = text.substr(i);
    if (byte == 0x1B) {
      if (rest.substr(0, 3) == "\x1b%G") {
        const std::size_t end = text.find("\x1b%@", i + 3);
        const std::string_view segment =
            text.substr(i + 3, (end == std::string_view::npos ? text.size() : end) - (i + 3));
        if (!IsUtf8(segment)) return false;
        utf8.append(segment);
        i = end == std::string_view::npos ? text.size() : end + 3;
      } else if (rest.substr(0, 3) == "\x1b(B") {
        left_gb = false;
        i += 3;
      } else if (rest.substr(0, 3) == "\x1b-A") {
        right_gb = false;
        i += 3;
      } else if (rest.substr(0, 4) == "\x1b$(A") {
        left_gb = true;
        i += 4;
      } else if (rest.substr(0, 4) == "\x1b$)A") {
        right_gb = true;
        i += 4;
      } else {
        return false;  // a character set this reader does not know
      }
      continue;
    }
    if (byte == '\t' || byte == '\n') {
      utf8 += static_cast<char>(byte);
      ++i;
      continue;
    }
    // Other controls, C1 among them (direction changes), are not text here.
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0)) return false;
    const bool right = byte >= 0x80;
    if (right ? right_gb : left_gb) {
      if (i + 1 >= text.size()) return false;
      const auto second = static_cast<unsigned char>(text[i + 1]);
      if ((second & 0x80) != (byte & 0x80)) return false;
      if (!AppendGb2312(utf8, byte | 0x80, second | 0x80)) return false;
      i += 2;
    } else {
      AppendLatin1(utf8, byte);
      ++i;
    }
  }
  return true;
}

ClipboardBytes ReadClipboard(std::size_t limit, std::chrono::milliseconds patience,
                             std::chrono::milliseconds whole) {
  const Clock::time_point deadline = Clock::now() + whole;
  ClipboardBytes out;
  const XcbConnection x;
  if (!x.ok()) {
    out.read = PasteRead::kBusy;
    return out;
  }
  const std::vector<xcb_atom_t> atoms =
      x.Atoms({"CLIPBOARD", "TALVOK_PASTE", "INCR", "TARGETS", "UTF8_STRING",
               "text/plain;charset=utf-8", "text/plain", "COMPOUND_TEXT", "TEXT"});
  const xcb_atom_t clipboard = atoms[0], targets = atoms[3], utf8_string = atoms[4],
                   compound_text = atoms[7];
  if (x.SelectionOwner(clipboard) == XCB_WINDOW_NONE) return out;
  const xcb_window_t window = x.MakeWindow();
  const Reading reading{x,     window,   clipboard, atoms[1], atoms[2], x.ServerTime(window),
                        limit, patience, deadline};

  const struct {
    xcb_atom_t target;
    Encoding encoding;
  } preferred[] = {
      {utf8_string, Encoding::kUtf8},        {atoms[5], Encoding::kUtf8},
      {atoms[6], Encoding::kUtf8ElseLatin1}, {compound_text, Encoding::kByType},
      {atoms[8], Encoding::kByType},         {XCB_ATOM_STRING, Encoding::kLatin1},
  };
  std::vector<std::size_t> candidates;  // indexes into `preferred`, best first
  std::string bytes;
  xcb_atom_t type = XCB_ATOM_NONE;
  std::uint8_t format = 0;
  switch (reading.Request(targets, bytes, type, format)) {
    case Answer::kNoAnswer:
      out.read = PasteRead::kBusy;
      return out;
    case Answer::kTooLong:
    case Answer::kRefused:
      // An owner from before TARGETS: the two forms every text owner knows.
      candidates = {0, 5};
      break;
    case Answer::kText: {
      if (format != 32) break;
      std::vector<xcb_atom_t> offered(bytes.size() / 4);
      std::memcpy(offered.data(), bytes.data(), offered.size() * 4);
      for (std::size_t i = 0; i < std::size(preferred); ++i) {
        if (std::find(offered.begin(), offered.end(), preferred[i].target) != offered.end()) {
          candidates.push_back(i);
        }
      }
      break;
    }
  }
  for (const std::size_t i : candidates) {
    const auto& target = preferred[i];
    switch (reading.Request(target.target, bytes, type, format)) {
      case Answer::kRefused:
        continue;
      case Answer::kNoAnswer:
        out.read = PasteRead::kBusy;
        return out;
      case Answer::kTooLong:
        out.read = PasteRead::kTooLong;
        return out;
      case Answer::kText:
        break;
    }
    if (format != 8) return out;  // not text
    Encoding encoding = target.encoding;
    if (encoding == Encoding::kByType) {
      if (type == utf8_string) {
        encoding = Encoding::kUtf8;
      } else if (type == XCB_ATOM_STRING) {
        encoding = Encoding::kLatin1;
      } else if (type == compound_text) {
        if (!DecodeCompoundText(bytes, out.utf8)) return out;  // refused as no text
      } else if (type == target.target) {
        // Some owners name the target itself as the type: no encoding named.
        encoding = Encoding::kUtf8ElseLatin1;
      } else {
        return out;
      }
    }
    switch (encoding) {
      case Encoding::kUtf8:
        out.utf8 = std::move(bytes);
        break;
      case Encoding::kUtf8ElseLatin1:
        out.utf8 = IsUtf8(bytes) ? std::move(bytes) : FromLatin1(bytes);
        break;
      case Encoding::kLatin1:
        out.utf8 = FromLatin1(bytes);
        break;
      case Encoding::kByType:
        break;  // decoded above
    }
    out.utf8.resize(UpToFirstNul(std::string_view(out.utf8)).size());
    out.read = PasteRead::kText;
    return out;
  }
  return out;
}

bool ClipboardManagerRuns() {
  const XcbConnection x;
  return x.ok() && x.SelectionOwner(x.Atom("CLIPBOARD_MANAGER")) != XCB_WINDOW_NONE;
}

}  // namespace talvok::x11
