// talvok: the converter dialog on Linux desktops (X11), a Qt Widgets program
// over the same converter model as Talvok.exe.
#include <QApplication>
#include <cstdlib>
#include <cstring>

#include "qt/clipboard_handover.h"
#include "qt/converter_window.h"
#include "qt/x11_clipboard.h"

int main(int argc, char* argv[]) {
  // The clipboard's own requests (reading it, the keeper) go to $DISPLAY:
  // the display Qt is told to open must be that one.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0) {
      setenv("DISPLAY", argv[i + 1], 1);
    }
  }
  QApplication application(argc, argv);
  // Desktops find the program's entry, and with it its icon, by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("talvok"));

  talvok::X11Clipboard clipboard(QGuiApplication::clipboard());
  {
    talvok::ConverterWindow window(clipboard);
    window.exec();
  }
  talvok::HandOverCopiedText(clipboard);
  return 0;
}
