// talvok-clipboard: keeps a text on the X11 clipboard after Talvok has
// ended. On X11 a copied text lives in the program that copied it; where no
// clipboard manager runs to take it over, Talvok hands it to this small
// process, which has no window, writes nothing anywhere, and ends as soon as
// another program takes the clipboard or the display goes away.
//
// Started by Talvok with the text (UTF-8) on standard input. Not for use by
// hand.
#include <unistd.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "qt/xcb_connection.h"

namespace {

using talvok::x11::Event;
using talvok::x11::KindOf;
using talvok::x11::XcbConnection;

// Longer than any text the dialog copies (a line edit holds 32,767
// characters), and small enough to answer in one request, so the text never
// needs to go in increments.
constexpr std::size_t kMaxText = 128 * 1024;

bool ReadAll(int fd, std::string& text) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) return false;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > kMaxText) return false;
  }
}

bool IsLatin1(const std::string& utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) continue;
    // Only U+0080..U+00FF, written as C2 or C3 and one more byte.
    if ((byte != 0xC2 && byte != 0xC3) || ++i >= utf8.size()) return false;
  }
  return true;
}

std::string ToLatin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      out += utf8[i];
    } else {
      out +=
          static_cast<char>(((byte & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    }
  }
  return out;
}

// A server time for taking the selection: the time of a change to one of
// our own properties.
xcb_timestamp_t ServerTime(const XcbConnection& x, xcb_window_t window) {
  const xcb_atom_t property = x.Atom("TALVOK_TIME");
  xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_STRING, 8, 0, "");
  xcb_flush(x.get());
  while (Event event = x.WaitForEvent()) {
    if (KindOf(*event) != XCB_PROPERTY_NOTIFY) continue;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
    if (change->window == window && change->atom == property) return change->time;
  }
  return XCB_CURRENT_TIME;
}

class Keeper {
 public:
  Keeper(const XcbConnection& x, std::string text)
      : x_(x),
        window_(x.MakeWindow()),
        clipboard_(x.Atom("CLIPBOARD")),
        targets_(x.Atom("TARGETS")),
        timestamp_(x.Atom("TIMESTAMP")),
        utf8_(x.Atom("UTF8_STRING")),
        utf8_mime_(x.Atom("text/plain;charset=utf-8")),
        text_target_(x.Atom("TEXT")),
        utf8_text_(std::move(text)) {
    // STRING is Latin-1: offered only for a text that has no other character.
    offers_latin1_ = IsLatin1(utf8_text_);
    if (offers_latin1_) latin1_text_ = ToLatin1(utf8_text_);
  }

  bool Own() {
    time_ = ServerTime(x_, window_);
    xcb_set_selection_owner(x_.get(), window_, clipboard_, time_);
    return x_.SelectionOwner(clipboard_) == window_;
  }

  // Answers requests until another program takes the clipboard or the
  // display goes away.
  void Serve() {
    while (Event event = x_.WaitForEvent()) {
      switch (KindOf(*event)) {
        case XCB_SELECTION_CLEAR:
          return;
        case XCB_SELECTION_REQUEST:
          Answer(*reinterpret_cast<const xcb_selection_request_event_t*>(event.get()));
          break;
        default:
          break;
      }
    }
  }

 private:
  void Answer(const xcb_selection_request_event_t& request) {
    // Obsolete clients name no property: the target's name serves.
    const xcb_atom_t property =
        request.property == XCB_ATOM_NONE ? request.target : request.property;
    const bool answered = request.selection == clipboard_ && Put(request, property);
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = answered ? property : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    xcb_send_event(x_.get(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
    xcb_flush(x_.get());
  }

  bool Put(const xcb_selection_request_event_t& request, xcb_atom_t property) {
    const xcb_atom_t target = request.target;
    if (target == targets_) {
      std::vector<xcb_atom_t> offered = {targets_, timestamp_, utf8_mime_, utf8_, text_target_};
      if (offers_latin1_) offered.push_back(XCB_ATOM_STRING);
      Change(request.requestor, property, XCB_ATOM_ATOM, 32, offered.data(), offered.size());
      return true;
    }
    if (target == timestamp_) {
      Change(request.requestor, property, XCB_ATOM_INTEGER, 32, &time_, 1);
      return true;
    }
    if (target == utf8_ || target == utf8_mime_ || target == text_target_) {
      // TEXT lets the owner choose the encoding: UTF-8, named as such.
      const xcb_atom_t type = target == text_target_ ? utf8_ : target;
      Change(request.requestor, property, type, 8, utf8_text_.data(), utf8_text_.size());
      return true;
    }
    if (target == XCB_ATOM_STRING && offers_latin1_) {
      Change(request.requestor, property, XCB_ATOM_STRING, 8, latin1_text_.data(),
             latin1_text_.size());
      return true;
    }
    return false;
  }

  void Change(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
              const void* data, std::size_t count) {
    xcb_change_property(x_.get(), XCB_PROP_MODE_REPLACE, window, property, type, format,
                        static_cast<std::uint32_t>(count), data);
  }

  const XcbConnection& x_;
  xcb_window_t window_;
  xcb_atom_t clipboard_, targets_, timestamp_, utf8_, utf8_mime_, text_target_;
  std::string utf8_text_;
  std::string latin1_text_;
  bool offers_latin1_ = false;
  xcb_timestamp_t time_ = XCB_CURRENT_TIME;
};

}  // namespace

int main() {
  // Nothing of the terminal that started Talvok reaches the keeper.
  std::signal(SIGHUP, SIG_IGN);
  std::signal(SIGINT, SIG_IGN);
  std::string text;
  if (!ReadAll(STDIN_FILENO, text)) return 1;
  close(STDIN_FILENO);
  const XcbConnection x;
  if (!x.ok()) return 1;
  Keeper keeper(x, std::move(text));
  if (!keeper.Own()) return 1;
  keeper.Serve();
  return 0;
}
