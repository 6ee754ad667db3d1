// The owner of the X11 clipboard for one text: talvok's own while it runs
// and talvok-clipboard's after it has ended, so that every other program
// gets the same answers before and after. As the X clipboard conventions
// ask: TARGETS, TIMESTAMP and MULTIPLE; the text as UTF8_STRING,
// text/plain;charset=utf-8 and TEXT (as UTF-8, or as STRING where it is
// Latin-1), and STRING only where the text is Latin-1; requests from before
// it took the clipboard refused. COMPOUND_TEXT is not offered.
#pragma once

#include <xcb/xcb.h>

#include <string>
#include <vector>

#include "x11/xcb_connection.h"

namespace talvok::x11 {

// Whether this UTF-8 text has only characters up to U+00FF.
bool IsLatin1(const std::string& utf8);
// The UTF-8 text in Latin-1, where IsLatin1.
std::string ToLatin1(const std::string& utf8);

class TextOwner {
 public:
  // `x` outlives the owner; `utf8` is the text.
  TextOwner(const XcbConnection& x, std::string utf8);
  TextOwner(const TextOwner&) = delete;
  TextOwner& operator=(const TextOwner&) = delete;

  // Takes CLIPBOARD with the server's time; true when it owns it.
  bool Own();
  // Answers a selection request; false once another program has taken the
  // clipboard. Other events are left to the caller.
  bool Handle(const xcb_generic_event_t& event);

  xcb_window_t window() const { return window_; }
  const std::string& text() const { return utf8_; }

 private:
  void Answer(const xcb_selection_request_event_t& request);
  bool Put(xcb_window_t requestor, xcb_atom_t target, xcb_atom_t property);
  bool PutMultiple(xcb_window_t requestor, xcb_atom_t property);
  void Change(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint8_t format,
              const void* data, std::size_t count);

  const XcbConnection& x_;
  xcb_window_t window_;
  xcb_atom_t clipboard_, targets_, timestamp_, multiple_, atom_pair_, utf8_target_, utf8_mime_,
      text_target_;
  std::string utf8_;
  bool latin1_;
  std::string latin1_text_;
  std::size_t max_bytes_;
  xcb_timestamp_t time_ = XCB_CURRENT_TIME;
};

}  // namespace talvok::x11
