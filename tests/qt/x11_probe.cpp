// A second X11 program for the Linux dialog's tests, for what xclip cannot do:
//   x11_probe owner SELECTION   prints the selection's owner (0: none)
//   x11_probe hold              takes CLIPBOARD and never answers a request,
//                               like a program that hangs; prints "holding"
//                               once it owns it, ends when it loses it
#include <cstdio>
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
  std::fprintf(stderr, "usage: x11_probe owner SELECTION | x11_probe hold\n");
  return 2;
}
