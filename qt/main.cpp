// talvok: the converter dialog on Linux desktops (X11), a Qt Widgets program
// over the same converter model as Talvok.exe.
#include <QApplication>

#include "qt/clipboard_handover.h"
#include "qt/converter_window.h"
#include "qt/x11_clipboard.h"

int main(int argc, char* argv[]) {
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
