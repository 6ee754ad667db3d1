// A second X11 program for the Linux dialog's tests, for what xclip cannot do:
//   x11_probe owner SELECTION   prints the selection's owner (0: none)
//   x11_probe hold              takes CLIPBOARD and never answers a request,
//                               like a program that hangs; prints "holding"
//                               once it owns it, ends when it loses it
//   x11_probe close WINDOW      asks the window to close, as a window
//                               manager's close box does (WM_DELETE_WINDOW)
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qt/xcb_connection.h"

using talvok::x11::Event;
using talvok::x11::KindOf;
using talvok::x11::XcbConnection;

int main(int argc, char** argv) {
  const XcbConnection x;
  if (!x.ok()) {
    std::fprintf(stderr, "x11_probe: cannot open the display\n");
    return 2;
  }
  if (argc == 3 && std::strcmp(argv[1], "owner") == 0) {
    std::printf("%u\n", static_cast<unsigned>(x.SelectionOwner(x.Atom(argv[2]))));
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "hold") == 0) {
    const xcb_atom_t clipboard = x.Atom("CLIPBOARD");
    const xcb_window_t window = x.MakeWindow();
    xcb_set_selection_owner(x.get(), window, clipboard, XCB_CURRENT_TIME);
    if (x.SelectionOwner(clipboard) != window) return 1;
    std::printf("holding\n");
    std::fflush(stdout);
    while (Event event = x.WaitForEvent()) {
      if (KindOf(*event) == XCB_SELECTION_CLEAR) return 0;
    }
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "close") == 0) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    message.type = x.Atom("WM_PROTOCOLS");
    message.data.data32[0] = x.Atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x.get(), 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    // A round trip: the server has sent the message on before this ends.
    std::free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
    return 0;
  }
  std::fprintf(stderr, "usage: x11_probe owner SELECTION | hold | close WINDOW\n");
  return 2;
}
