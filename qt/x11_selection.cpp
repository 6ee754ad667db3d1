#include "qt/x11_selection.h"

#include "qt/xcb_connection.h"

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
// Nothing when `patience` ran out first.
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

// Asks the owner of CLIPBOARD for its text as `target`.
Answer Request(const XcbConnection& x, xcb_window_t window, xcb_atom_t clipboard, xcb_atom_t target,
               xcb_atom_t property, xcb_atom_t incr, std::size_t limit,
               std::chrono::milliseconds patience, std::string& bytes) {
  xcb_convert_selection(x.get(), window, clipboard, target, property, XCB_CURRENT_TIME);
  xcb_flush(x.get());
  const Event answer = WaitFor(x, window, property, Clock::now() + patience, false);
  if (!answer) return Answer::kNoAnswer;
  const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(answer.get());
  if (notify->property == XCB_ATOM_NONE) return Answer::kRefused;

  PropertyReply first = TakeProperty(x, window, property, limit);
  if (!first.reply) return Answer::kNoAnswer;
  if (first.reply->type != incr) {
    if (first.reply->bytes_after > 0) return Answer::kTooLong;
    bytes.assign(first.bytes());
    return Answer::kText;
  }
  // Deleting the INCR property (TakeProperty did) asks for the first piece;
  // each piece deleted asks for the next, and an empty one ends the text.
  xcb_flush(x.get());
  bytes.clear();
  for (;;) {
    if (!WaitFor(x, window, property, Clock::now() + patience, true)) return Answer::kNoAnswer;
    PropertyReply piece = TakeProperty(x, window, property, limit - bytes.size());
    xcb_flush(x.get());
    if (!piece.reply) return Answer::kNoAnswer;
    const std::string_view more = piece.bytes();
    if (more.empty()) return Answer::kText;
    if (piece.reply->bytes_after > 0 || more.size() > limit - bytes.size()) {
      return Answer::kTooLong;
    }
    bytes.append(more);
  }
}

}  // namespace

ClipboardBytes ReadClipboard(std::size_t limit, std::chrono::milliseconds patience) {
  ClipboardBytes out;
  const XcbConnection x;
  if (!x.ok()) {
    out.read = PasteRead::kBusy;
    return out;
  }
  const xcb_atom_t clipboard = x.Atom("CLIPBOARD");
  if (x.SelectionOwner(clipboard) == XCB_WINDOW_NONE) return out;
  const xcb_atom_t property = x.Atom("TALVOK_PASTE");
  const xcb_atom_t incr = x.Atom("INCR");
  const xcb_window_t window = x.MakeWindow();
  const struct {
    xcb_atom_t target;
    bool latin1;
  } targets[] = {
      {x.Atom("UTF8_STRING"), false},
      {x.Atom("text/plain;charset=utf-8"), false},
      {XCB_ATOM_STRING, true},
  };
  for (const auto& target : targets) {
    switch (
        Request(x, window, clipboard, target.target, property, incr, limit, patience, out.bytes)) {
      case Answer::kRefused:
        continue;
      case Answer::kNoAnswer:
        out.read = PasteRead::kBusy;
        out.bytes.clear();
        return out;
      case Answer::kTooLong:
        out.read = PasteRead::kTooLong;
        out.bytes.clear();
        return out;
      case Answer::kText:
        out.bytes.resize(UpToFirstNul(std::string_view(out.bytes)).size());
        out.read = PasteRead::kText;
        out.latin1 = target.latin1;
        return out;
    }
  }
  return out;
}

bool ClipboardManagerRuns() {
  const XcbConnection x;
  return x.ok() && x.SelectionOwner(x.Atom("CLIPBOARD_MANAGER")) != XCB_WINDOW_NONE;
}

}  // namespace talvok::x11
