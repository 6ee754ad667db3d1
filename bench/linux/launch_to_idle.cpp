// Times X11 programs from process start to "window shown and idle" and reads
// their resident memory there.
//
//   launch_to_idle RUNS LABEL PROGRAM [LABEL PROGRAM ...]
//
// Each program is started once untimed (the first start pays for the file
// cache), then RUNS times, the programs alternating and the first of each
// round rotating, so drift in the machine's load falls on all of them alike.
// A run is timed from just before posix_spawn until the program's first
// top-level window is mapped and the program has answered two _NET_WM_PING
// messages in turn: a Qt program answers one as it reads its events, and
// has painted what that batch of events asked for by the time it reads the
// second. Resident memory (VmRSS, shared libraries included) is read then;
// the program is ended with SIGTERM.
//
// Prints a line per run, then per program the median time and memory and
// their ratios to the first program's: ratio of medians, and the median of
// the per-round ratios. Needs a display without a window manager (Xvfb).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "x11/xcb_connection.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using talvok::x11::Event;
using talvok::x11::KindOf;
using talvok::x11::XcbConnection;

struct Program {
  std::string label, path;
  std::vector<double> ms, rss_kb;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6);
  }
  return 0;
}

bool Ping(const XcbConnection& x, xcb_window_t window, xcb_atom_t protocols, xcb_atom_t ping,
          Clock::time_point deadline) {
  static std::uint32_t serial = 0;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = protocols;
  message.data.data32[0] = ping;
  message.data.data32[1] = ++serial;  // stands in for a time stamp
  message.data.data32[2] = window;
  xcb_send_event(x.get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<char*>(&message));
  xcb_flush(x.get());
  while (Event event = x.WaitForEvent(deadline)) {
    if (KindOf(*event) != XCB_CLIENT_MESSAGE) continue;
    const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
    if (answer->data.data32[0] == ping && answer->data.data32[1] == serial &&
        answer->data.data32[2] == window) {
      return true;
    }
  }
  return false;
}

// One start; false when the window did not come or did not answer.
bool Run(const XcbConnection& x, Program& program, bool counted) {
  const xcb_atom_t protocols = x.Atom("WM_PROTOCOLS");
  const xcb_atom_t ping = x.Atom("_NET_WM_PING");
  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + std::chrono::seconds(30);
  pid_t pid = 0;
  char* argv[] = {program.path.data(), nullptr};
  if (posix_spawn(&pid, program.path.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  xcb_window_t window = XCB_WINDOW_NONE;
  while (window == XCB_WINDOW_NONE) {
    const Event event = x.WaitForEvent(deadline);
    if (!event) break;
    if (KindOf(*event) != XCB_MAP_NOTIFY) continue;
    const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
    if (!map->override_redirect) window = map->window;
  }
  const bool idle = window != XCB_WINDOW_NONE && Ping(x, window, protocols, ping, deadline) &&
                    Ping(x, window, protocols, ping, deadline);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  const double rss = ResidentKb(pid);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  if (!idle) return false;
  if (counted) {
    program.ms.push_back(ms);
    program.rss_kb.push_back(rss);
    std::printf("%-8s %8.1f ms %8.0f KB\n", program.label.c_str(), ms, rss);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || (argc - 2) % 2) {
    std::fprintf(stderr, "usage: launch_to_idle RUNS LABEL PROGRAM [LABEL PROGRAM ...]\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  std::vector<Program> programs;
  for (int i = 2; i + 1 < argc; i += 2) programs.push_back({argv[i], argv[i + 1], {}, {}});
  const XcbConnection x;
  if (!x.ok()) {
    std::fprintf(stderr, "launch_to_idle: cannot open the display\n");
    return 2;
  }
  // Top-level windows are children of the root: their mapping shows there.
  // Qt answers a ping to the root, for clients that hear its structure.
  const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(x.get(), x.root(), XCB_CW_EVENT_MASK, &events);
  xcb_flush(x.get());
  for (Program& program : programs) {
    if (!Run(x, program, false)) {
      std::fprintf(stderr, "launch_to_idle: %s showed no idle window\n", program.label.c_str());
      return 1;
    }
  }
  for (int round = 0; round < runs; ++round) {
    for (std::size_t k = 0; k < programs.size(); ++k) {
      Program& program = programs[(round + k) % programs.size()];
      if (!Run(x, program, true)) {
        std::fprintf(stderr, "launch_to_idle: %s showed no idle window\n", program.label.c_str());
        return 1;
      }
    }
  }
  const Program& base = programs.front();
  std::printf("\n%-8s %12s %12s %14s %14s\n", "program", "median ms", "median KB", "time ratio",
              "memory ratio");
  for (const Program& program : programs) {
    std::vector<double> time_ratios, memory_ratios;
    for (std::size_t i = 0; i < program.ms.size(); ++i) {
      time_ratios.push_back(program.ms[i] / base.ms[i]);
      memory_ratios.push_back(program.rss_kb[i] / base.rss_kb[i]);
    }
    std::printf("%-8s %12.1f %12.0f %6.2f (%5.2f) %6.2f (%5.2f)\n", program.label.c_str(),
                Median(program.ms), Median(program.rss_kb), Median(program.ms) / Median(base.ms),
                Median(time_ratios), Median(program.rss_kb) / Median(base.rss_kb),
                Median(memory_ratios));
  }
  std::printf(
      "(ratios to %s: of the medians, and in brackets the median of the per-round ratios)\n",
      base.label.c_str());
  return 0;
}
