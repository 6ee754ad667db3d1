// Placement, focus, keyboard navigation, the system menu, the About dialog,
// help, and every way of closing the program.
#include <gtest/gtest.h>

#include <set>

#include "tests/win32/ui/driver.h"

namespace talvok::uitest {
namespace {

const wchar_t kAboutCaption[] = L"关于 塔沃克";

RECT WorkArea() {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

RECT WindowRect(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return rect;
}

// Centres may differ by rounding only.
void ExpectCentredOver(const RECT& inner, const RECT& outer, const char* what) {
  EXPECT_NEAR(inner.left + inner.right, outer.left + outer.right, 2) << what;
  EXPECT_NEAR(inner.top + inner.bottom, outer.top + outer.bottom, 2) << what;
}

HWND WaitAboutDialog(const Talvok& app) {
  HWND about = nullptr;
  WaitFor([&] {
    for (HWND window : app.OtherDialogs()) {
      if (WindowText(window) == kAboutCaption) about = window;
    }
    return about != nullptr;
  });
  return about;
}

TEST(WindowChrome, OpensCentredWithEmptyFieldsAndFocusOnExit) {
  Talvok app;
  ExpectCentredOver(WindowRect(app.dialog()), WorkArea(), "converter dialog in the work area");
  EXPECT_EQ(app.Text(kLower), L"");
  EXPECT_EQ(app.Text(kUpper), L"");
  EXPECT_TRUE(WaitFor([&] { return app.Focus() == app.Item(IDCANCEL); }));
}

TEST(WindowChrome, TabVisitsTheControlsInOrderBothWays) {
  Talvok app;
  ASSERT_TRUE(WaitFor([&] { return app.Focus() == app.Item(IDCANCEL); }));
  const int forward[] = {kLower, kUpper, kCopy, kPasteCopy, kAbout, IDCANCEL};
  for (int id : forward) {
    app.Key(VK_TAB);
    EXPECT_TRUE(WaitFor([&] { return app.Focus() == app.Item(id); })) << "Tab to control " << id;
  }
  const int backward[] = {kAbout, kPasteCopy, kCopy, kUpper, kLower, IDCANCEL};
  for (int id : backward) {
    app.Key(VK_TAB, /*shift=*/true);
    EXPECT_TRUE(WaitFor([&] { return app.Focus() == app.Item(id); }))
        << "Shift+Tab to control " << id;
  }
}

TEST(WindowChrome, EnterInAFieldPressesCopy) {
  Talvok app;
  app.Type(kLower, L"3");
  app.Key(VK_TAB);
  ASSERT_TRUE(WaitFor([&] { return app.Focus() == app.Item(kLower); }));
  app.Key(VK_RETURN);
  const MessageBoxSeen box = app.WaitMessageBox();
  ASSERT_TRUE(box.window);
  EXPECT_EQ(box.text, L"复制成功！");
  app.Dismiss(box);
  EXPECT_EQ(clip::GetUnicode(), L"叁元整");
}

// The system menu as Alt+Space opens it. The chord itself races with the
// menu's start under Wine (a late Alt release closes the menu again), so the
// command the chord produces is posted instead. True once the menu is shown
// and the program's thread runs the menu's loop, which takes the keys.
// The pointer goes to the screen's far corner first: a menu that opens under
// it selects the entry it points at, as soon as the program hears of the
// pointer, and the keys then start from there (seen on a busy machine: Up
// chose Size instead of our last entry).
bool OpenSystemMenu(const Talvok& app) {
  const POINT corner{GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1};
  SetCursorPos(corner.x, corner.y);
  if (!WaitFor([&] {
        POINT at{};
        return GetCursorPos(&at) && at.x == corner.x && at.y == corner.y;
      }) ||
      !app.WaitConsumed()) {
    return false;
  }
  PostMessageW(app.dialog(), WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
  const DWORD thread = GetWindowThreadProcessId(app.dialog(), nullptr);
  return WaitFor([&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    HWND menu = FindWindowW(L"#32768", nullptr);
    return GetGUIThreadInfo(thread, &info) && info.hwndMenuOwner == app.dialog() && menu &&
           IsWindowVisible(menu);
  });
}

TEST(WindowChrome, SystemMenuAboutOpensTheAboutDialogCentredAndModal) {
  Talvok app;
  ASSERT_TRUE(OpenSystemMenu(app)) << "the system menu did not open";
  // Up from the first entry reaches the last one, which must be ours.
  app.Key(VK_UP);
  app.Key(VK_RETURN);
  HWND about = WaitAboutDialog(app);
  ASSERT_TRUE(about) << "the About dialog did not open";
  ExpectCentredOver(WindowRect(about), WindowRect(app.dialog()), "About over the dialog");
  EXPECT_TRUE(WaitFor([&] { return app.Focus() == GetDlgItem(about, IDOK); }));
  EXPECT_FALSE(IsWindowEnabled(app.dialog())) << "the converter dialog must wait";
  EXPECT_EQ(WindowText(GetDlgItem(about, IDOK)), L"确定");
  // Tab alternates between OK and the link.
  HWND link = GetDlgItem(about, IDC_HOME_LINK);
  ASSERT_TRUE(link);
  EXPECT_EQ(ClassName(link), L"SysLink");
  app.Key(VK_TAB);
  EXPECT_TRUE(WaitFor([&] { return app.Focus() == link; }));
  app.Key(VK_TAB);
  EXPECT_TRUE(WaitFor([&] { return app.Focus() == GetDlgItem(about, IDOK); }));

  app.Key(VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(about); }));
  EXPECT_TRUE(IsWindowEnabled(app.dialog()));
  EXPECT_TRUE(app.Running()) << "closing About must not end the program";
}

TEST(WindowChrome, AboutDialogClosesWithOk) {
  Talvok app;
  PostMessageW(app.dialog(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
  HWND about = WaitAboutDialog(app);
  ASSERT_TRUE(about);
  app.Key(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(about); }));
  EXPECT_TRUE(app.Running());
}

TEST(WindowChrome, F1ExplainsThatHelpCannotStart) {
  Talvok app;
  app.Key(VK_F1);
  MessageBoxSeen box = app.WaitMessageBox();
  ASSERT_TRUE(box.window) << "no message after F1";
  EXPECT_EQ(box.text, L"启动帮助失败。");
  app.Dismiss(box);

  // The same in the About dialog.
  PostMessageW(app.dialog(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
  HWND about = WaitAboutDialog(app);
  ASSERT_TRUE(about);
  ASSERT_TRUE(WaitFor([&] { return app.Focus() == GetDlgItem(about, IDOK); }));
  app.Key(VK_F1);
  box = app.WaitMessageBox();
  ASSERT_TRUE(box.window) << "no message after F1 in the About dialog";
  EXPECT_EQ(box.text, L"启动帮助失败。");
  app.Dismiss(box);
  EXPECT_TRUE(IsWindow(about));
}

// The middle of the area that the window reports as its close box.
bool CloseBoxPoint(HWND window, POINT& point) {
  const RECT rect = WindowRect(window);
  long sum_x = 0, sum_y = 0, count = 0;
  for (int y = rect.top; y < rect.top + 40; ++y) {
    for (int x = rect.right - 60; x < rect.right; ++x) {
      if (SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
        sum_x += x;
        sum_y += y;
        ++count;
      }
    }
  }
  if (count == 0) return false;
  point = {static_cast<LONG>(sum_x / count), static_cast<LONG>(sum_y / count)};
  return true;
}

// What the system makes of a click on the close box, as messages: the press
// (WM_NCLBUTTONDOWN on HTCLOSE) starts the default handling's tracking of the
// box, the release (WM_LBUTTONUP, taken by the tracking before any input,
// since posted messages come first) ends it inside the box, and the tracking
// then sends SC_CLOSE. Nothing here depends on when the display reports
// pointer motion.
void PressAndReleaseTheCloseBox(Talvok& app) {
  POINT point;
  ASSERT_TRUE(CloseBoxPoint(app.dialog(), point)) << "no close box found";
  POINT client = point;
  ScreenToClient(app.dialog(), &client);
  PostMessageW(app.dialog(), WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(point.x, point.y));
  PostMessageW(app.dialog(), WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
}

// What the system makes of a click on a push button, as messages: the press
// captures the mouse and pushes the button, and the release inside it makes
// the button tell the dialog it was clicked. Both are posted, so no pointer
// motion can come between them.
void PressAndReleaseTheButton(Talvok& app, int id) {
  HWND button = app.Item(id);
  RECT rect;
  GetClientRect(button, &rect);
  const LPARAM middle = MAKELPARAM(rect.right / 2, rect.bottom / 2);
  PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, middle);
  PostMessageW(button, WM_LBUTTONUP, 0, middle);
}

// Each way once: keys as real input from the keyboard, clicks as the
// messages the system produces for them. Real mouse clicks are not used:
// under Wine the display reports pointer motion to each program on its own
// time, a report of an earlier position taken between a press and its
// release made the close box drop the press, and a real click on the Exit
// button was still lost once in some forty full runs, so neither can pass
// every time.
TEST(WindowChrome, EveryWayOfClosingEndsTheProgram) {
  const struct {
    const char* how;
    void (*close)(Talvok& app);
  } ways[] = {
      {"Exit button, its own click (BM_CLICK)", [](Talvok& app) { app.Press(IDCANCEL); }},
      {"Exit button, the system's messages for a click",
       [](Talvok& app) { PressAndReleaseTheButton(app, IDCANCEL); }},
      {"Esc", [](Talvok& app) { app.Key(VK_ESCAPE); }},
      {"close box, the system's messages for a click", &PressAndReleaseTheCloseBox},
      {"Alt+F4", [](Talvok& app) { app.Key(VK_F4, false, false, true); }},
      {"system menu Close, the command it sends",
       [](Talvok& app) { PostMessageW(app.dialog(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"system menu Close, chosen with its key",
       [](Talvok& app) {
         ASSERT_TRUE(OpenSystemMenu(app)) << "the system menu did not open";
         app.Key('C');
       }},
  };
  for (const auto& way : ways) {
    Talvok app;
    app.Type(kLower, L"1");
    way.close(app);
    EXPECT_TRUE(app.WaitExit()) << way.how;
  }
}

TEST(WindowChrome, SecondStartOpensAnIndependentDialog) {
  Talvok first;
  Talvok second;
  EXPECT_NE(first.pid(), second.pid());
  EXPECT_NE(first.dialog(), second.dialog());
  first.Type(kLower, L"1");
  second.Type(kLower, L"2");
  EXPECT_EQ(first.Text(kUpper), L"壹元整");
  EXPECT_EQ(second.Text(kUpper), L"贰元整");
  second.Press(IDCANCEL);
  EXPECT_TRUE(second.WaitExit());
  EXPECT_TRUE(first.Running());
}

}  // namespace
}  // namespace talvok::uitest
