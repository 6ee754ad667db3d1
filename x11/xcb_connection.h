// A connection to the X server through xcb, for the few clipboard requests
// that Talvok makes itself: owned, closed on every way out, with the events
// waited for under a deadline.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

namespace talvok::x11 {

// An event, freed when it goes.
using Event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

class XcbConnection {
 public:
  // Connects to $DISPLAY; ok() tells whether that worked.
  XcbConnection();
  ~XcbConnection();
  XcbConnection(const XcbConnection&) = delete;
  XcbConnection& operator=(const XcbConnection&) = delete;

  bool ok() const { return connection_ && !xcb_connection_has_error(connection_); }
  xcb_connection_t* get() const { return connection_; }
  xcb_window_t root() const { return root_; }

  // The atom named `name`; XCB_ATOM_NONE when the server cannot be asked.
  xcb_atom_t Atom(std::string_view name) const;
  // The atoms of all these names, asked for at once: one round trip.
  std::vector<xcb_atom_t> Atoms(std::initializer_list<std::string_view> names) const;
  xcb_window_t SelectionOwner(xcb_atom_t selection) const;
  // An unmapped window of our own that hears of changes to its properties:
  // the requestor, or owner, of a selection.
  xcb_window_t MakeWindow() const;
  // The server's time now, for taking or asking for a selection: the time
  // of a change to a property of `window` (one of MakeWindow's). Events
  // that arrive meanwhile are dropped: call it before owning or asking.
  xcb_timestamp_t ServerTime(xcb_window_t window) const;

  // The next event, or nothing once `deadline` has passed or the connection
  // has broken.
  Event WaitForEvent(std::chrono::steady_clock::time_point deadline) const;
  // The next event, however long it takes; nothing once the connection breaks.
  Event WaitForEvent() const;

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
};

// The event's kind, without the bit that marks a sent event.
inline std::uint8_t KindOf(const xcb_generic_event_t& event) { return event.response_type & 0x7F; }

}  // namespace talvok::x11
