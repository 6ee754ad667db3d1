// Per-class message tables: each dialog class lists the messages and control
// notifications it handles, in order, and the member that handles each.
//
//   const MessageEntry CMyDlg::kMessageMap[] = {
//       OnMessage<WM_PAINT, &CMyDlg::OnPaint>(),
//       OnCommand<BN_CLICKED, IDC_COPY_BUTTON, &CMyDlg::OnBnClickedCopy>(),
//   };
//
// Handlers take one of three shapes: void OnX(), void OnX(UINT, LPARAM)
// (wParam and lParam, as WM_SYSCOMMAND brings them) or HCURSOR OnX() (the
// value the dialog procedure returns, as WM_QUERYDRAGICON wants it); any other
// shape stops the build with a message that says so. A handler that wants the
// dialog manager's own handling as well calls CModalDialog::Default().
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

// The handler shapes a table accepts, and the class each belongs to.
template <class Handler>
struct HandlerShape {
  static constexpr bool kSupported = false;
};
template <class T>
struct HandlerShape<void (T::*)()> {
  static constexpr bool kSupported = true;
  using Owner = T;
};
template <class T>
struct HandlerShape<void (T::*)(UINT, LPARAM)> {
  static constexpr bool kSupported = true;
  using Owner = T;
};
template <class T>
struct HandlerShape<HCURSOR (T::*)()> {
  static constexpr bool kSupported = true;
  using Owner = T;
};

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

template <auto Handler>
LRESULT Invoke(CModalDialog& dialog, WPARAM wparam, LPARAM lparam) {
  if constexpr (HandlerShape<decltype(Handler)>::kSupported) {
    using T = typename HandlerShape<decltype(Handler)>::Owner;
    return Call(static_cast<T&>(dialog), Handler, wparam, lparam);
  } else {
    return 0;  // never built: OnMessage and OnCommand refuse the shape
  }
}

template <auto Handler>
constexpr MessageEntry MakeEntry(UINT message, UINT code, UINT id) {
  static_assert(HandlerShape<decltype(Handler)>::kSupported,
                "unsupported message handler shape: a handler is a non-const member "
                "void OnX(), void OnX(UINT, LPARAM) or HCURSOR OnX() of the dialog class");
  return {message, code, id, &Invoke<Handler>};
}

}  // namespace detail

template <UINT Message, auto Handler>
constexpr MessageEntry OnMessage() {
  return detail::MakeEntry<Handler>(Message, 0, 0);
}

template <UINT Code, UINT Id, auto Handler>
constexpr MessageEntry OnCommand() {
  return detail::MakeEntry<Handler>(WM_COMMAND, Code, Id);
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
