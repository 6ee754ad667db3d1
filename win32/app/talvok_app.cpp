#include "win32/app/talvok_app.h"

// commctrl.h builds on windows.h, so they stay in this order.
// clang-format off
#include <windows.h>
#include <commctrl.h>
// clang-format on

#include <string_view>

#include "model/converter_model.h"
#include "win32/res/resource.h"
#include "win32/ui/converter_dialog.h"

namespace talvok {

namespace {

constexpr CApplication::CommandEntry kCommands[] = {
    {ID_HELP, &CApplication::OnHelp},
};

// The model's words are views of string literals, so they end in a NUL; on
// Windows char16_t and wchar_t are the same 16 bits.
const wchar_t* LiteralText(std::u16string_view literal) {
  return reinterpret_cast<const wchar_t*>(literal.data());
}

}  // namespace

CTalvokApp::CTalvokApp() {
  // Before any dialog runs: the layer shows these for a stopped action and
  // for F1 (the program ships no help file).
  SetFrameworkTexts(
      {LiteralText(ExceptionText(true)), LiteralText(ExceptionText(false)), L"启动帮助失败。"});
}

CApplication::CommandMap CTalvokApp::GetCommandMap() const {
  return {std::begin(kCommands), std::end(kCommands)};
}

bool CTalvokApp::InitInstance() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  // The About dialog's link control is not in that set; register its class
  // before any dialog can be created.
  INITCOMMONCONTROLSEX link{sizeof(link), ICC_LINK_CLASS};
  InitCommonControlsEx(&link);

  CApplication::InitInstance();
  SetRegistryKey(L"应用程序向导生成的本地应用程序");

  CTalvokDlg dialog;
  m_pMainWnd = &dialog;
  dialog.DoModal();
  m_pMainWnd = nullptr;
  // The dialog was the whole program: no message loop follows.
  return false;
}

}  // namespace talvok

// The one global: constructed before wWinMain, which hands it control.
talvok::CTalvokApp theApp;
