#include "x11/x11_selection.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "x11/x11_text_decoding.h"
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

// How the bytes of a target are read: in the encoding it names, or, for
// COMPOUND_TEXT and TEXT, in the one the property's type names.
struct Encoding {
  TextEncoding named;
  bool by_type;
};

}  // namespace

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
      {utf8_string, {TextEncoding::kUtf8, false}},
      {atoms[5], {TextEncoding::kUtf8, false}},
      {atoms[6], {TextEncoding::kUtf8ElseLatin1, false}},
      {compound_text, {TextEncoding::kCompoundText, true}},
      {atoms[8], {TextEncoding::kCompoundText, true}},
      {XCB_ATOM_STRING, {TextEncoding::kLatin1, false}},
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
    TextEncoding encoding = target.encoding.named;
    if (target.encoding.by_type) {
      if (type == utf8_string) {
        encoding = TextEncoding::kUtf8;
      } else if (type == XCB_ATOM_STRING) {
        encoding = TextEncoding::kLatin1;
      } else if (type == compound_text) {
        encoding = TextEncoding::kCompoundText;
      } else if (type == target.target) {
        // Some owners name the target itself as the type: no encoding named.
        encoding = TextEncoding::kUtf8ElseLatin1;
      } else {
        return out;
      }
    }
    if (!DecodeSelectionText(std::move(bytes), encoding, out.utf8))
      return out;  // refused as no text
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
