// The dialog at the display resolutions people use (96, 120 and 144 DPI):
// each label shows its whole text in the dialog's font and ends before the
// field it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "tests/win32/ui/driver.h"

namespace talvok::uitest {
namespace {

// Wine gives a program the DPI that the user's desktop settings name when
// the program starts; a program already running keeps its own. The tests'
// Wine prefix is their own: the value is set for the programs started while
// this lives, and put back as it was.
class DpiForNewPrograms {
 public:
  explicit DpiForNewPrograms(DWORD dpi) {
    DWORD size = sizeof(old_);
    had_ = RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_DWORD, nullptr, &old_, &size) ==
           ERROR_SUCCESS;
    set_ = Set(dpi);
  }
  ~DpiForNewPrograms() {
    if (had_) {
      Set(old_);
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kValue);
    }
  }
  DpiForNewPrograms(const DpiForNewPrograms&) = delete;
  DpiForNewPrograms& operator=(const DpiForNewPrograms&) = delete;

  bool set() const { return set_; }

 private:
  static constexpr const wchar_t* kKey = L"Control Panel\\Desktop";
  static constexpr const wchar_t* kValue = L"LogPixels";

  static bool Set(DWORD dpi) {
    return RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &dpi, sizeof(dpi)) ==
           ERROR_SUCCESS;
  }

  DWORD old_ = 0;
  bool had_ = false;
  bool set_ = false;
};

// The converter dialog's template: its size in dialog units and its font
// (the resources test holds the template to these).
constexpr int kDialogWidth = 191;
constexpr int kDialogHeight = 85;
constexpr int kFontPoints = 9;
constexpr const wchar_t* kFontFace = L"MS Shell Dlg";

// The dialog's font as the dialog manager makes it from the template for a
// display of `dpi`. The label's own font handle belongs to the program and
// means nothing in this process, so the test makes the same font through the
// same font mapping, and BaseUnits() lets the test check it against the
// dialog's layout.
class DialogFont {
 public:
  explicit DialogFont(int dpi)
      : dc_(CreateCompatibleDC(nullptr)),
        font_(CreateFontW(-MulDiv(kFontPoints, dpi, 72), 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY,
                          FF_DONTCARE, kFontFace)),
        old_(SelectObject(dc_, font_)) {}
  ~DialogFont() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
    DeleteDC(dc_);
  }
  DialogFont(const DialogFont&) = delete;
  DialogFont& operator=(const DialogFont&) = delete;

  int Width(const std::wstring& text) const {
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  }

  // The dialog manager's base units for this font: the mean width of the 52
  // Latin letters, rounded, and the font's height.
  SIZE BaseUnits() const {
    const int letters = Width(L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc_, &metrics);
    return {(letters / 26 + 1) / 2, metrics.tmHeight};
  }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

RECT ScreenRect(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  return rect;
}

// The last column of the window, counted from its left edge, where what the
// screen shows differs from the window's background (the colour most of its
// pixels have); -1 when nothing is drawn.
int LastInkedColumn(HWND window) {
  const RECT rect = ScreenRect(window);
  const int width = rect.right - rect.left;
  const std::vector<DWORD> pixels = ScreenPixels(rect);
  std::map<DWORD, int> counts;
  for (DWORD pixel : pixels) ++counts[pixel & 0xFFFFFF];
  if (counts.empty()) return -1;
  const DWORD background =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
      })->first;
  int last = -1;
  for (size_t i = 0; i < pixels.size(); ++i) {
    if ((pixels[i] & 0xFFFFFF) != background) last = std::max(last, static_cast<int>(i % width));
  }
  return last;
}

// A static label draws its text from its left edge and wraps what does not
// fit its width onto a line below, which its one line of height hides: a
// text wider than the label loses its last characters.
TEST(Layout, LabelsShowTheirWholeTextBeforeTheirFields) {
  const struct {
    std::wstring text;
    int field;
  } labels[] = {{L"小写金额", kLower}, {L"大写金额", kUpper}};
  for (int dpi : {96, 120, 144}) {
    SCOPED_TRACE(testing::Message() << dpi << " DPI");
    DpiForNewPrograms setting(dpi);
    ASSERT_TRUE(setting.set()) << "cannot set the DPI for new programs";
    Talvok app;
    ASSERT_TRUE(app.WaitPainted());

    // The dialog manager sized the dialog in the base units of its font:
    // the same units here show that the font made here is the dialog's.
    const DialogFont font(dpi);
    const SIZE base = font.BaseUnits();
    RECT client;
    GetClientRect(app.dialog(), &client);
    ASSERT_EQ(client.right, MulDiv(kDialogWidth, base.cx, 4)) << "base units " << base.cx;
    ASSERT_EQ(client.bottom, MulDiv(kDialogHeight, base.cy, 8)) << "base units " << base.cy;

    for (const auto& label : labels) {
      SCOPED_TRACE(Narrow(label.text, CP_UTF8));
      HWND window = FindWindowExW(app.dialog(), nullptr, nullptr, label.text.c_str());
      ASSERT_TRUE(window) << "no such label";
      RECT inside;
      GetClientRect(window, &inside);
      EXPECT_LE(font.Width(label.text), inside.right) << "the text is wider than its label";
      EXPECT_LE(ScreenRect(window).right, ScreenRect(app.Item(label.field)).left)
          << "the label reaches into its field";
      // The label's own painting: the last character stands on the line,
      // right of the ones before it.
      const std::wstring all_but_last = label.text.substr(0, label.text.size() - 1);
      EXPECT_GE(LastInkedColumn(window), font.Width(all_but_last))
          << "the last character is not shown";
    }
  }
}

}  // namespace
}  // namespace talvok::uitest
