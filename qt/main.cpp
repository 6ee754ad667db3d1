// talvok: the converter dialog on Linux desktops (X11 and Wayland), a Qt
// Widgets program over the same converter model as Talvok.exe.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qt/clipboard_handover.h"
#include "qt/converter_window.h"
#include "qt/x11_clipboard.h"
#include "x11/xcb_connection.h"

namespace {

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

bool HasOption(int argc, char* argv[], const char* name) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], name) == 0) return true;
  }
  return false;
}

// Whether a Wayland compositor takes connections where Qt's plugin would
// look for it ($WAYLAND_DISPLAY, under $XDG_RUNTIME_DIR unless absolute).
bool WaylandCompositorAnswers() {
  const char* name = Env("WAYLAND_DISPLAY");
  if (!name) return false;
  std::string path = name;
  if (path[0] != '/') {
    const char* runtime = Env("XDG_RUNTIME_DIR");
    if (!runtime) return false;
    path = std::string(runtime) + "/" + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answers =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answers;
}

bool QtWaylandPluginInstalled() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
  const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
#else
  const QString plugins = QLibraryInfo::location(QLibraryInfo::PluginsPath);
#endif
  return QFileInfo::exists(plugins + QStringLiteral("/platforms/libqwayland-generic.so"));
}

// The platform Qt opens the dialog on: Wayland natively where Qt's plugin
// and a compositor are there, else X11 (Xwayland, on a Wayland desktop
// without the plugin). Empty when neither can open a window: Qt would abort
// with advice about reinstalling, which is not the trouble. Given as
// -platform, not in the environment, which the programs the dialog starts
// (the browser) inherit.
const char* ChoosePlatform() {
  const bool wayland = QtWaylandPluginInstalled() && WaylandCompositorAnswers();
  const bool x11 = Env("DISPLAY") && talvok::x11::XcbConnection().ok();
  if (wayland) return x11 ? "wayland;xcb" : "wayland";
  return x11 ? "xcb" : "";
}

}  // namespace

int main(int argc, char* argv[]) {
  // The clipboard's own requests (reading it, the keeper) go to $DISPLAY:
  // the display Qt is told to open must be that one.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0) {
      setenv("DISPLAY", argv[i + 1], 1);
    }
  }
  std::vector<char*> arguments(argv, argv + argc);
  // Chosen by the user, or the tests: Qt's own rules apply.
  if (!Env("QT_QPA_PLATFORM") && !HasOption(argc, argv, "-platform")) {
    static char platform_option[] = "-platform";
    const char* platform = ChoosePlatform();
    if (!*platform) {
      std::fputs(
          "talvok: 需要图形桌面会话（X11 或 Wayland）。"
          "talvok needs a graphical desktop session (X11 or Wayland).\n",
          stderr);
      return 1;
    }
    arguments.insert(arguments.begin() + 1, {platform_option, const_cast<char*>(platform)});
  }
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  QApplication application(count, arguments.data());
  // Desktops find the program's entry, and with it its icon, by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("talvok"));

  talvok::X11Clipboard clipboard(QGuiApplication::clipboard());
  {
    talvok::ConverterWindow window(clipboard);
    window.exec();
  }
  talvok::HandOverCopiedText(clipboard);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
  // Qt 6's Wayland plugin can deadlock as it takes its connection down (its
  // event thread waits for a read that the main thread never finishes), and
  // the process then lives on with no window: seen about once in eight runs
  // with Debian 12's Qt 6. Nothing is left to do or save, and the
  // compositor frees whatever a client leaves as its connection closes.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    std::fflush(nullptr);
    std::_Exit(0);
  }
#endif
  return 0;
}
