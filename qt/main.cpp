// talvok: the converter dialog on Linux desktops (X11), a Qt Widgets program
// over the same converter model as Talvok.exe.
#include <QApplication>
#include <QIcon>

#include "qt/clipboard_handover.h"
#include "qt/converter_window.h"
#include "qt/x11_clipboard.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral("talvok"));
  // The program's icon, in the sizes of its Windows icon.
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 256}) {
    icon.addFile(QStringLiteral(":/icons/talvok-%1.png").arg(size), QSize(size, size));
  }
  QApplication::setWindowIcon(icon);

  talvok::X11Clipboard clipboard(QGuiApplication::clipboard());
  {
    talvok::ConverterWindow window(clipboard);
    window.exec();
  }
  talvok::HandOverCopiedText(clipboard);
  return 0;
}
