// Times dialog programs from process start to "dialog shown and idle" and
// reads their peak working set there.
//
//   launch_measure RUNS LABEL EXE CAPTION [LABEL EXE CAPTION ...]
//
// Each program is started once untimed (the first start of an executable
// pays for the file cache and Wine's own loading), then RUNS times, the
// programs alternating and the first of each round rotating, so drift in
// the machine's load falls on all of them alike. A run is timed with
// QueryPerformanceCounter from just before CreateProcessW until a visible
// "#32770" window with CAPTION, owned by the new process and holding a child
// control, exists and WaitForInputIdle has returned; the window alone can
// appear before the dialog's first paint, WaitForInputIdle alone returns
// before the window exists. The dialog is then closed with IDCANCEL and the
// process waited for.
//
// Output is plain ASCII (Wine hands a pipe the ANSI code page): one line per
// run, then per program a summary and a "result" line for scripts; times are
// compared with the first program's, as a ratio of medians, of minima, and as
// the median of the ratios within each round (a round's runs follow each
// other, so a busy machine skews that one least). Exits non-zero when a run
// fails.
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr DWORD kShowTimeoutMs = 20000;
constexpr DWORD kExitTimeoutMs = 10000;

struct Program {
  std::string label;  // ASCII, for the output
  std::wstring exe;
  std::wstring caption;
  std::vector<double> shown_ms;  // until the dialog is visible with its controls
  std::vector<double> idle_ms;   // until it is also idle: the figure compared
  std::vector<double> peak_kb;
};

struct Sample {
  double shown_ms = 0;
  double idle_ms = 0;
  double peak_kb = 0;
};

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  static const double ticks_per_ms = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart) / 1000.0;
  }();
  return static_cast<double>(to.QuadPart - from.QuadPart) / ticks_per_ms;
}

// The program's dialog once it is up: visible, and its controls created.
HWND ShownDialog(const Program& program, DWORD pid) {
  HWND dialog = FindWindowW(L"#32770", program.caption.c_str());
  if (!dialog) return nullptr;
  DWORD owner = 0;
  GetWindowThreadProcessId(dialog, &owner);
  if (owner != pid || !IsWindowVisible(dialog) || !GetWindow(dialog, GW_CHILD)) return nullptr;
  return dialog;
}

bool LaunchOnce(const Program& program, Sample& sample) {
  std::wstring command = L"\"" + program.exe + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};

  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "%s: CreateProcessW failed, error %lu\n", program.label.c_str(),
                 GetLastError());
    return false;
  }

  bool ok = false;
  HWND dialog = nullptr;
  const ULONGLONG deadline = GetTickCount64() + kShowTimeoutMs;
  // Sleep(1) keeps the poll off the second core the program may need.
  while (!(dialog = ShownDialog(program, process.dwProcessId))) {
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0 || GetTickCount64() > deadline)
      break;
    Sleep(1);
  }
  if (!dialog) {
    std::fprintf(stderr, "%s: the dialog did not show\n", program.label.c_str());
  } else {
    LARGE_INTEGER shown;
    QueryPerformanceCounter(&shown);
    const DWORD idle = WaitForInputIdle(process.hProcess, kShowTimeoutMs);
    LARGE_INTEGER ready;
    QueryPerformanceCounter(&ready);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (idle != 0) {
      std::fprintf(stderr, "%s: WaitForInputIdle returned %lu\n", program.label.c_str(), idle);
    } else if (!GetProcessMemoryInfo(process.hProcess, &counters, sizeof(counters))) {
      std::fprintf(stderr, "%s: GetProcessMemoryInfo failed, error %lu\n", program.label.c_str(),
                   GetLastError());
    } else {
      sample.shown_ms = Milliseconds(start, shown);
      sample.idle_ms = Milliseconds(start, ready);
      sample.peak_kb = static_cast<double>(counters.PeakWorkingSetSize) / 1024.0;
      ok = true;
    }
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  }

  if (WaitForSingleObject(process.hProcess, kExitTimeoutMs) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "%s: did not exit, terminated\n", program.label.c_str());
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, kExitTimeoutMs);
    ok = false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ok;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Min(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

std::string Ascii(const wchar_t* text) {
  std::string out;
  for (; *text; ++text) out += (*text >= 0x20 && *text < 0x7F) ? static_cast<char>(*text) : '?';
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 5 || (argc - 2) % 3 != 0 || std::wcstol(argv[1], nullptr, 10) < 1) {
    std::fprintf(stderr, "usage: launch_measure RUNS LABEL EXE CAPTION [LABEL EXE CAPTION ...]\n");
    return 2;
  }
  const int runs = static_cast<int>(std::wcstol(argv[1], nullptr, 10));
  std::vector<Program> programs;
  for (int i = 2; i + 2 < argc; i += 3)
    programs.push_back({Ascii(argv[i]), argv[i + 1], argv[i + 2], {}, {}, {}});
  const std::size_t count = programs.size();

  Sample sample;
  for (const Program& program : programs) {
    if (!LaunchOnce(program, sample)) return 1;
    std::printf("warm-up %-10s %8.1f ms\n", program.label.c_str(), sample.idle_ms);
  }
  for (int run = 0; run < runs; ++run) {
    for (std::size_t k = 0; k < count; ++k) {
      Program& program = programs[(run + k) % count];
      if (!LaunchOnce(program, sample)) return 1;
      program.shown_ms.push_back(sample.shown_ms);
      program.idle_ms.push_back(sample.idle_ms);
      program.peak_kb.push_back(sample.peak_kb);
      std::printf("run %2d  %-10s shown %7.1f ms  idle %7.1f ms  peak working set %7.0f KB\n",
                  run + 1, program.label.c_str(), sample.shown_ms, sample.idle_ms, sample.peak_kb);
    }
    std::fflush(stdout);
  }

  std::printf("\n%d runs each, times from CreateProcessW to the dialog shown and idle\n", runs);
  const Program& base = programs[0];
  for (const Program& program : programs) {
    const double median = Median(program.idle_ms);
    const double min = Min(program.idle_ms);
    std::vector<double> paired;
    for (int run = 0; run < runs; ++run) paired.push_back(program.idle_ms[run] / base.idle_ms[run]);
    std::printf(
        "%-10s idle: median %7.1f ms, min %7.1f ms (shown: median %7.1f ms)  "
        "peak working set: median %7.0f KB\n",
        program.label.c_str(), median, min, Median(program.shown_ms), Median(program.peak_kb));
    std::printf(
        "result %s median_ms=%.1f min_ms=%.1f peak_ws_kb=%.0f ratio_median=%.2f "
        "ratio_min=%.2f ratio_paired=%.2f\n",
        program.label.c_str(), median, min, Median(program.peak_kb), median / Median(base.idle_ms),
        min / Min(base.idle_ms), Median(paired));
  }
  std::fflush(stdout);
  return 0;
}
