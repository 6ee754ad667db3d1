// Per-class message tables: each dialog class lists the messages and control
// notifications it handles, in order, and the member that handles each.
//
//   const MessageEntry CMyDlg::kMessageMap[] = {
//       OnMessage<WM_PAINT, &CMyDlg::OnPaint>(),
//       OnCommand<BN_CLICKED, IDC_COPY_BUTTON, &CMyDlg::OnBnClickedCopy>(),
//   };
//
// Handlers take the shapes below; a handler that wants the dialog manager's
// own handling as well calls CModalDialog::Default().
#pragma once

#include <windows.h>

namespace talvok {

class CModalDialog;

struct MessageEntry {
  UINT message;  // WM_COMMAND for control notifications
  UINT code;     // notification code (WM_COMMAND only)
  UINT id;       // control identifier (WM_COMMAND only)
  // Runs the handler; the result is what the dialog procedure reports.
  LRESULT (*invoke)(CModalDialog& dialog, WPARAM wparam, LPARAM lparam);
};

namespace detail {

template <class T>
LRESULT Call(T& self, void (T::*handler)(), WPARAM, LPARAM) {
  (self.*handler)();
  return 0;
}

template <class T>
LRESULT Call(T& self, void (T::*handler)(UINT, LPARAM), WPARAM wparam, LPARAM lparam) {
  (self.*handler)(static_cast<UINT>(wparam), lparam);
  return 0;
}

template <class T>
LRESULT Call(T& self, HCURSOR (T::*handler)(), WPARAM, LPARAM) {
  return reinterpret_cast<LRESULT>((self.*handler)());
}

template <class T>
struct OwnerOf;
template <class R, class T, class... A>
struct OwnerOf<R (T::*)(A...)> {
  using type = T;
};

template <auto Handler>
LRESULT Invoke(CModalDialog& dialog, WPARAM wparam, LPARAM lparam) {
  using T = typename OwnerOf<decltype(Handler)>::type;
  return Call(static_cast<T&>(dialog), Handler, wparam, lparam);
}

}  // namespace detail

template <UINT Message, auto Handler>
constexpr MessageEntry OnMessage() {
  return {Message, 0, 0, &detail::Invoke<Handler>};
}

template <UINT Code, UINT Id, auto Handler>
constexpr MessageEntry OnCommand() {
  return {WM_COMMAND, Code, Id, &detail::Invoke<Handler>};
}

// A view of a class's table, so the base dialog can walk any of them.
struct MessageMap {
  const MessageEntry* begin;
  const MessageEntry* end;
};

template <std::size_t N>
constexpr MessageMap MakeMessageMap(const MessageEntry (&entries)[N]) {
  return {entries, entries + N};
}

}  // namespace talvok
