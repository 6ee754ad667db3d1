// The About dialog: the program's icon, version, copyright and home page.
#pragma once

#include "win32/framework/dialog.h"

namespace talvok {

class CAboutDlg : public CModalDialog {
 public:
  explicit CAboutDlg(HWND owner);
};

}  // namespace talvok
