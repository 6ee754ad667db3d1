/*
 * Connects to the X server and wraps a few xcb requests in blocking calls. Requests that need an
 * answer send, then wait for the reply; a failed one comes back as a none value rather than an
 * error, so callers test the result. Time and events come through the event queue instead, which
 * the const methods share: an event taken by one is gone for the others.
 */
#include "x11/xcb_connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace talvok::x11 {

namespace {

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// xcb replies come from malloc, so they need free, not delete. A null reply gives an empty
// pointer, which callers test.
template <class Reply>
ReplyPtr<Reply> Owned(Reply* reply) {
  return ReplyPtr<Reply>(reply, &std::free);
}

}  // namespace

XcbConnection::XcbConnection() {
  int screen_number = 0;
  connection_ = xcb_connect(nullptr, &screen_number);
  if (!ok()) return;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  // The screen number counts from 0, so 1 takes one step to the second root. If the list runs out
  // first, root_ stays XCB_WINDOW_NONE.
  for (int i = 0; i < screen_number && screens.rem; ++i) xcb_screen_next(&screens);
  if (screens.rem) root_ = screens.data->root;
}

XcbConnection::~XcbConnection() {
  // xcb_connect gives a connection object even when it fails; it is freed
  // the same way.
  if (connection_) xcb_disconnect(connection_);
}

xcb_atom_t XcbConnection::Atom(std::string_view name) const {
  const auto reply = Owned(xcb_intern_atom_reply(
      connection_,
      xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
      nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Sends every request before reading the first reply. Results keep the order and count of `names`,
// with XCB_ATOM_NONE in a failed slot, so callers can index by position.
std::vector<xcb_atom_t> XcbConnection::Atoms(std::initializer_list<std::string_view> names) const {
  std::vector<xcb_intern_atom_cookie_t> cookies;
  cookies.reserve(names.size());
  for (const std::string_view name : names) {
    cookies.push_back(
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()));
  }
  std::vector<xcb_atom_t> atoms;
  atoms.reserve(names.size());
  for (const xcb_intern_atom_cookie_t cookie : cookies) {
    const auto reply = Owned(xcb_intern_atom_reply(connection_, cookie, nullptr));
    atoms.push_back(reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE));
  }
  return atoms;
}

// XCB_WINDOW_NONE means either that nobody owns the selection or that the request failed.
xcb_window_t XcbConnection::SelectionOwner(xcb_atom_t selection) const {
  const auto reply = Owned(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, selection), nullptr));
  return reply ? reply->owner : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

xcb_window_t XcbConnection::MakeWindow() const {
  const xcb_window_t window = xcb_generate_id(connection_);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // An input-only window must have border width 0. The mask has one bit set, so the value list is
  // the single `events`.
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  return window;
}

xcb_timestamp_t XcbConnection::ServerTime(xcb_window_t window) const {
  // An empty append changes nothing but still tells of a change, with the
  // server's time.
  xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                      8, 0, "");
  // Polling for events does not send buffered requests; without this the change could sit unsent
  // until the deadline.
  xcb_flush(connection_);
  // Fixed once, so unrelated events cannot prolong the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (Event event = WaitForEvent(deadline)) {
    if (KindOf(*event) != XCB_PROPERTY_NOTIFY) continue;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
    if (change->window == window && change->atom == XCB_ATOM_WM_NAME) return change->time;
  }
  return XCB_CURRENT_TIME;
}

Event XcbConnection::WaitForEvent(std::chrono::steady_clock::time_point deadline) const {
  for (;;) {
    if (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
      return Event(event, &std::free);
    if (xcb_connection_has_error(connection_)) return Event(nullptr, &std::free);
    // Rounds down: with 0.9 ms left this gives 0 and counts as expired.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Event(nullptr, &std::free);
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    // The cap keeps the count within int, about 12 days; a longer wait goes round again, as does
    // one cut short by a signal, with the time left worked out afresh.
    const int ready = poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
    if (ready < 0 && errno != EINTR) return Event(nullptr, &std::free);
  }
}

Event XcbConnection::WaitForEvent() const {
  return Event(xcb_wait_for_event(connection_), &std::free);
}

}  // namespace talvok::x11
