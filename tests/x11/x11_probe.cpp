// A second X11 program for the Linux dialog's tests, for what xclip cannot do:
//   x11_probe owner SELECTION   prints the selection's owner (0: none)
//   x11_probe hold              takes CLIPBOARD and never answers a request,
//                               like a program that hangs; prints "holding"
//                               once it owns it, ends when it loses it
//   x11_probe offer [--trickle] TARGET[:TYPE]...
//                               takes CLIPBOARD with the bytes of standard
//                               input, offered as each TARGET (in TARGETS,
//                               and answered with the property typed TYPE,
//                               the target itself by default); --trickle
//                               sends them in increments of one byte, one
//                               every 0.2 s, without end. Prints "holding"
//                               once it owns it, ends when it loses it
//   x11_probe ask [--time T] TARGET
//                               asks the owner of CLIPBOARD for TARGET (at
//                               server time T; now by default) and prints
//                               "TYPE VALUE": atoms by name, integers in
//                               decimal, bytes as they are; "refused" and
//                               status 1 when refused
//   x11_probe ask-multiple TARGET...
//                               asks for them all in one MULTIPLE request;
//                               a line "TARGET TYPE VALUE" or "TARGET
//                               refused" for each
//   x11_probe close WINDOW      asks the window to close, as a window
//                               manager's close box does (WM_DELETE_WINDOW)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "x11/xcb_connection.h"

using talvok::x11::Event;
using talvok::x11::KindOf;
using talvok::x11::XcbConnection;

namespace {

using Clock = std::chrono::steady_clock;

std::string AtomName(const XcbConnection& x, xcb_atom_t atom) {
  if (atom == XCB_ATOM_NONE) return "None";
  auto* reply = xcb_get_atom_name_reply(x.get(), xcb_get_atom_name(x.get(), atom), nullptr);
  if (!reply) return "?";
  std::string name(xcb_get_atom_name_name(reply),
                   static_cast<std::size_t>(xcb_get_atom_name_name_length(reply)));
  std::free(reply);
  return name;
}

void Change(const XcbConnection& x, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
            std::uint8_t format, const void* data, std::size_t count) {
  xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window, property, type, format,
                      static_cast<std::uint32_t>(count), data);
}

void Notify(const XcbConnection& x, const xcb_selection_request_event_t& request,
            xcb_atom_t property) {
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request.time;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.property = property;
  xcb_send_event(x.get(), 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&notify));
  xcb_flush(x.get());
}

int Offer(const XcbConnection& x, int argc, char** argv) {
  bool trickle = false;
  int first = 2;
  if (argc > 2 && std::strcmp(argv[2], "--trickle") == 0) {
    trickle = true;
    ++first;
  }
  const std::string bytes((std::istreambuf_iterator<char>(std::cin)),
                          std::istreambuf_iterator<char>());
  std::map<xcb_atom_t, xcb_atom_t> types;  // target → type
  std::vector<xcb_atom_t> targets = {x.Atom("TARGETS")};
  for (int i = first; i < argc; ++i) {
    const std::string spec = argv[i];
    const std::size_t colon = spec.rfind(':');
    const bool typed = colon != std::string::npos && spec.find('/') == std::string::npos;
    const xcb_atom_t target = x.Atom(typed ? spec.substr(0, colon) : spec);
    types[target] = typed ? x.Atom(spec.substr(colon + 1)) : target;
    targets.push_back(target);
  }
  const xcb_atom_t clipboard = x.Atom("CLIPBOARD");
  const xcb_atom_t incr = x.Atom("INCR");
  const xcb_window_t window = x.MakeWindow();
  xcb_set_selection_owner(x.get(), window, clipboard, x.ServerTime(window));
  if (x.SelectionOwner(clipboard) != window) return 1;
  std::printf("holding\n");
  std::fflush(stdout);
  // A trickled transfer: the requestor's window and property it goes to.
  xcb_window_t trickle_to = XCB_WINDOW_NONE;
  xcb_atom_t trickle_property = XCB_ATOM_NONE, trickle_type = XCB_ATOM_NONE;
  while (Event event = x.WaitForEvent()) {
    switch (KindOf(*event)) {
      case XCB_SELECTION_CLEAR:
        return 0;
      case XCB_SELECTION_REQUEST: {
        const auto& request = *reinterpret_cast<const xcb_selection_request_event_t*>(event.get());
        const xcb_atom_t property =
            request.property == XCB_ATOM_NONE ? request.target : request.property;
        if (request.target == targets[0]) {
          Change(x, request.requestor, property, XCB_ATOM_ATOM, 32, targets.data(), targets.size());
        } else if (types.count(request.target) == 0) {
          Notify(x, request, XCB_ATOM_NONE);
          break;
        } else if (trickle) {
          const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
          xcb_change_window_attributes(x.get(), request.requestor, XCB_CW_EVENT_MASK, &events);
          trickle_to = request.requestor;
          trickle_property = property;
          trickle_type = types[request.target];
          const std::uint32_t size = 1 << 20;
          Change(x, request.requestor, property, incr, 32, &size, 1);
        } else {
          Change(x, request.requestor, property, types[request.target], 8, bytes.data(),
                 bytes.size());
        }
        Notify(x, request, property);
        break;
      }
      case XCB_PROPERTY_NOTIFY: {
        const auto& change = *reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if (change.window != trickle_to || change.atom != trickle_property ||
            change.state != XCB_PROPERTY_DELETE) {
          break;
        }
        // The next piece, never the last.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Change(x, trickle_to, trickle_property, trickle_type, 8, bytes.data(),
               bytes.empty() ? 0 : 1);
        xcb_flush(x.get());
        break;
      }
      default:
        break;
    }
  }
  return 0;
}

// A property's value as "TYPE VALUE".
std::string Shown(const XcbConnection& x, xcb_window_t window, xcb_atom_t property) {
  auto* reply = xcb_get_property_reply(
      x.get(),
      xcb_get_property(x.get(), 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24),
      nullptr);
  if (!reply) return "?";
  std::string shown = AtomName(x, reply->type);
  const auto* value = static_cast<const char*>(xcb_get_property_value(reply));
  const int length = xcb_get_property_value_length(reply);
  if (reply->format == 32) {
    const auto* words = reinterpret_cast<const std::uint32_t*>(value);
    for (int i = 0; i < length / 4; ++i) {
      shown += ' ';
      shown += reply->type == XCB_ATOM_ATOM ? AtomName(x, words[i]) : std::to_string(words[i]);
    }
  } else {
    shown += ' ';
    shown.append(value, static_cast<std::size_t>(length));
  }
  std::free(reply);
  return shown;
}

// Asks for `target` into `property` of `window`; the notify's property.
xcb_atom_t Ask(const XcbConnection& x, xcb_window_t window, xcb_atom_t target, xcb_atom_t property,
               xcb_timestamp_t time) {
  xcb_convert_selection(x.get(), window, x.Atom("CLIPBOARD"), target, property, time);
  xcb_flush(x.get());
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Event event = x.WaitForEvent(deadline)) {
    if (KindOf(*event) == XCB_SELECTION_NOTIFY) {
      return reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->property;
    }
  }
  return XCB_ATOM_NONE;
}

}  // namespace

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
  if (argc >= 3 && std::strcmp(argv[1], "offer") == 0) return Offer(x, argc, argv);
  if ((argc == 3 || argc == 5) && std::strcmp(argv[1], "ask") == 0) {
    const xcb_window_t window = x.MakeWindow();
    xcb_timestamp_t time = x.ServerTime(window);
    if (argc == 5) time = static_cast<xcb_timestamp_t>(std::strtoul(argv[3], nullptr, 0));
    const xcb_atom_t property = x.Atom("X11_PROBE");
    if (Ask(x, window, x.Atom(argv[argc - 1]), property, time) == XCB_ATOM_NONE) {
      std::printf("refused\n");
      return 1;
    }
    std::printf("%s\n", Shown(x, window, property).c_str());
    return 0;
  }
  if (argc >= 3 && std::strcmp(argv[1], "ask-multiple") == 0) {
    const xcb_window_t window = x.MakeWindow();
    const xcb_timestamp_t time = x.ServerTime(window);
    std::vector<xcb_atom_t> pairs;
    for (int i = 2; i < argc; ++i) {
      pairs.push_back(x.Atom(argv[i]));
      pairs.push_back(x.Atom("X11_PROBE_" + std::to_string(i)));
    }
    const xcb_atom_t list = x.Atom("X11_PROBE_MULTIPLE");
    Change(x, window, list, x.Atom("ATOM_PAIR"), 32, pairs.data(), pairs.size());
    if (Ask(x, window, x.Atom("MULTIPLE"), list, time) == XCB_ATOM_NONE) {
      std::printf("refused\n");
      return 1;
    }
    auto* reply = xcb_get_property_reply(
        x.get(), xcb_get_property(x.get(), 1, window, list, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
        nullptr);
    if (!reply) return 1;
    const auto* answered = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    for (int i = 0; i + 1 < count; i += 2) {
      const std::string target = AtomName(x, answered[i]);
      if (answered[i + 1] == XCB_ATOM_NONE) {
        std::printf("%s refused\n", target.c_str());
      } else {
        std::printf("%s %s\n", target.c_str(), Shown(x, window, answered[i + 1]).c_str());
      }
    }
    std::free(reply);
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
  std::fprintf(stderr,
               "usage: x11_probe owner SELECTION | hold | offer [--trickle] TARGET[:TYPE]... |\n"
               "       ask [--time T] TARGET | ask-multiple TARGET... | close WINDOW\n");
  return 2;
}
