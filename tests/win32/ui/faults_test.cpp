// Talvok_faults.exe, the program built with fault points (model/faults.h),
// driven like Talvok.exe while the environment makes an allocation or a
// clipboard call fail on purpose: what the user sees, what the fields hold and
// what happens to the clipboard when memory runs out or the clipboard balks.
#include <gtest/gtest.h>

#include <string>

#include "tests/win32/ui/driver.h"

namespace talvok::uitest {
namespace {

// Selects the fault points of the programs started while it lives.
class Faults {
 public:
  explicit Faults(const wchar_t* points) { SetEnvironmentVariableW(L"TALVOK_FAULTS", points); }
  ~Faults() { SetEnvironmentVariableW(L"TALVOK_FAULTS", nullptr); }
  Faults(const Faults&) = delete;
  Faults& operator=(const Faults&) = delete;
};

std::wstring FaultsProgram() { return ProgramFolder() + L"\\Talvok_faults.exe"; }

// Whether another program can open the clipboard: it must never be left open.
bool ClipboardIsFree() {
  return WaitFor(
      [] {
        if (!OpenClipboard(nullptr)) return false;
        CloseClipboard();
        return true;
      },
      20s);
}

// Presses a button and expects one message box with `text`, then closes it.
void ExpectBox(Talvok& app, int button, const std::wstring& text) {
  app.Press(button);
  const MessageBoxSeen box = app.WaitMessageBox(30s);
  ASSERT_TRUE(box.window) << "no message box";
  EXPECT_EQ(Narrow(box.text, CP_UTF8), Narrow(text, CP_UTF8));
  app.Dismiss(box);
  EXPECT_TRUE(app.WaitHandled(30s));
}

// Memory runs out at one step of Paste-and-copy: the user is told, the
// fields and the stored lowercase text stay as they were, the clipboard is
// closed again and keeps what the user copied.
TEST(OutOfMemory, PasteAndCopyKeepsTheFieldsAndTheClipboard) {
  const struct {
    const wchar_t* point;
    bool eight_bit;        // the amount is on the clipboard as 8-bit text only
    const wchar_t* typed;  // typed before the paste
    const wchar_t* upper;  // its uppercase text
  } cases[] = {
      // Copying the clipboard's text, while the clipboard is open.
      {L"paste-copy", false, L"12", L"壹拾贰元整"},
      {L"paste-copy", true, L"12", L"壹拾贰元整"},
      // Cleaning up the pasted text.
      {L"paste-clean", false, L"12", L"壹拾贰元整"},
      // Converting it (the typing converts too, so nothing is typed first).
      {L"convert", false, L"", L""},
      // Making the blocks for the clipboard.
      {L"copy-alloc", false, L"12", L"壹拾贰元整"},
  };
  // Longer than any string keeps inside itself, so every step allocates.
  const std::wstring pasted = L"123,456,789.12\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << Narrow(c.point, CP_UTF8) << (c.eight_bit ? ", 8-bit" : ""));
    Faults faults(c.point);
    Talvok app(FaultsProgram());
    app.Type(kLower, c.typed);
    if (c.eight_bit) {
      ASSERT_TRUE(clip::PutAnsiBytes(Narrow(pasted, CP_ACP)));
    } else {
      ASSERT_TRUE(clip::PutUnicode(pasted));
    }
    ExpectBox(app, kPasteCopy, L"内存不足。");
    EXPECT_EQ(app.Text(kLower), c.typed);
    EXPECT_EQ(Narrow(app.Text(kUpper), CP_UTF8), Narrow(c.upper, CP_UTF8));
    EXPECT_TRUE(ClipboardIsFree()) << "the clipboard was left open";
    EXPECT_EQ(clip::GetUnicode(), pasted) << "the clipboard changed";
    // A refused keystroke writes the stored lowercase text back into the
    // field: it must be the one the field showed, not the pasted text.
    app.Type(kLower, L"a");
    EXPECT_EQ(app.Text(kLower), c.typed);
  }
}

TEST(OutOfMemory, CopySaysSoAndLeavesTheClipboard) {
  Faults faults(L"copy-alloc");
  Talvok app(FaultsProgram());
  app.Type(kLower, L"1");
  ASSERT_TRUE(clip::PutUnicode(L"mine"));
  ExpectBox(app, kCopy, L"内存不足。");
  EXPECT_TRUE(ClipboardIsFree());
  EXPECT_EQ(clip::GetUnicode(), L"mine");
}

// The clipboard is busy when Paste-and-copy reads it and free again when it
// would write: it must not copy the old amount over what the user copied.
TEST(BusyClipboard, AtTheReadPasteAndCopyLeavesEverythingAlone) {
  Faults faults(L"open-read");
  Talvok app(FaultsProgram());
  app.Type(kLower, L"12");
  ASSERT_TRUE(clip::PutUnicode(L"mine"));
  app.Press(kPasteCopy);
  EXPECT_TRUE(app.WaitHandled(30s)) << "the button's handler did not finish";
  EXPECT_TRUE(app.OtherDialogs().empty()) << "a message box was shown";
  EXPECT_EQ(app.Text(kLower), L"12");
  EXPECT_EQ(app.Text(kUpper), L"壹拾贰元整");
  EXPECT_EQ(clip::GetUnicode(), L"mine");
}

// Free at the read, busy again when Paste-and-copy writes: nothing happens,
// as when it is busy at the read. The fields keep the amount they showed and
// the clipboard keeps what the user copied.
TEST(BusyClipboard, AtTheWritePasteAndCopyLeavesEverythingAlone) {
  Faults faults(L"open-write");
  Talvok app(FaultsProgram());
  app.Type(kLower, L"12");
  ASSERT_TRUE(clip::PutUnicode(L"3,456"));
  app.Press(kPasteCopy);
  EXPECT_TRUE(app.WaitHandled(30s)) << "the button's handler did not finish";
  EXPECT_TRUE(app.OtherDialogs().empty()) << "a message box was shown";
  EXPECT_EQ(app.Text(kLower), L"12");
  EXPECT_EQ(app.Text(kUpper), L"壹拾贰元整");
  EXPECT_EQ(clip::GetUnicode(), L"3,456");
  // The kept text is the one the field shows.
  app.Type(kLower, L"a");
  EXPECT_EQ(app.Text(kLower), L"12");
}

// The clipboard is opened and emptied, but the text cannot be placed: what
// the user had copied is gone, so the user is told that nothing was copied.
// After Paste-and-copy the fields keep the pasted amount, the one copy of it
// left, so that Copy can place it again.
TEST(FailedCopy, TheUserIsToldAndKeepsTheAmount) {
  const wchar_t kFailed[] = L"抱歉，大写金额未能放到剪贴板上。\n请按“复制”再试一次。";
  Faults faults(L"set-unicode");
  Talvok app(FaultsProgram());
  app.Type(kLower, L"1");
  ASSERT_TRUE(clip::PutUnicode(L"mine"));
  ExpectBox(app, kCopy, kFailed);
  EXPECT_FALSE(clip::HasFormat(CF_UNICODETEXT));
  EXPECT_EQ(app.Text(kLower), L"1");

  ASSERT_TRUE(clip::PutUnicode(L"3,456"));
  app.Press(kPasteCopy);
  const MessageBoxSeen box = app.WaitMessageBox(30s);
  ASSERT_TRUE(box.window) << "no message box";
  EXPECT_EQ(Narrow(box.text, CP_UTF8), Narrow(kFailed, CP_UTF8));
  EXPECT_EQ(box.caption, L"Talvok_faults");  // the program's name
  app.Dismiss(box);
  EXPECT_TRUE(app.WaitHandled(30s));
  EXPECT_EQ(app.Text(kLower), L"3456");
  EXPECT_EQ(app.Text(kUpper), L"叁仟肆佰伍拾陆元整");
  EXPECT_TRUE(ClipboardIsFree()) << "the clipboard was left open";
}

// The Unicode text is placed but the 8-bit one is not: the copy has worked
// for every reader, since the system converts the Unicode text for those that
// ask for 8-bit text, and the user is told so.
TEST(HalfPlacedCopy, UnicodeTextAloneIsACopy) {
  Faults faults(L"set-text");
  Talvok app(FaultsProgram());
  app.Type(kLower, L"1");
  ASSERT_TRUE(clip::PutUnicode(L"mine"));
  ExpectBox(app, kCopy, L"复制成功！");
  EXPECT_EQ(clip::GetUnicode(), L"壹元整");
  EXPECT_EQ(clip::GetAnsiBytes(), Narrow(L"壹元整", CP_ACP));
}

}  // namespace
}  // namespace talvok::uitest
