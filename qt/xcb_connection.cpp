#include "qt/xcb_connection.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace talvok::x11 {

namespace {

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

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

xcb_window_t XcbConnection::SelectionOwner(xcb_atom_t selection) const {
  const auto reply = Owned(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, selection), nullptr));
  return reply ? reply->owner : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

xcb_window_t XcbConnection::MakeWindow() const {
  const xcb_window_t window = xcb_generate_id(connection_);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  return window;
}

Event XcbConnection::WaitForEvent(std::chrono::steady_clock::time_point deadline) const {
  for (;;) {
    if (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
      return Event(event, &std::free);
    if (xcb_connection_has_error(connection_)) return Event(nullptr, &std::free);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Event(nullptr, &std::free);
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
    if (ready < 0 && errno != EINTR) return Event(nullptr, &std::free);
  }
}

Event XcbConnection::WaitForEvent() const {
  return Event(xcb_wait_for_event(connection_), &std::free);
}

}  // namespace talvok::x11
