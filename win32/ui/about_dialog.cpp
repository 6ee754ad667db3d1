#include "win32/ui/about_dialog.h"

#include "win32/res/resource.h"

namespace talvok {

// No members, no exchange, no handlers: OK and Esc close it through the base.
CAboutDlg::CAboutDlg(HWND owner) : CModalDialog(IDD_ABOUTBOX, owner) {}

}  // namespace talvok
