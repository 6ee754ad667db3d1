// The converter dialog as a person uses it: typing, deleting, the buttons
// and their message boxes, closing.
#include <gtest/gtest.h>

#include "tests/win32/ui/driver.h"

namespace talvok::uitest {
namespace {

std::string Utf8(const std::wstring& text) { return Narrow(text, CP_UTF8); }

TEST(ConverterDialog, ConvertsAsEachKeyIsTyped) {
  Talvok app;
  const struct {
    wchar_t key;
    const wchar_t* lower;
    const wchar_t* upper;
  } steps[] = {
      {L'1', L"1", L"壹元整"},
      {L'2', L"12", L"壹拾贰元整"},
      {L'3', L"123", L"壹佰贰拾叁元整"},
      {L'.', L"123.", L"壹佰贰拾叁元整"},
      {L'4', L"123.4", L"壹佰贰拾叁元肆角整"},
  };
  for (const auto& step : steps) {
    app.Type(kLower, std::wstring(1, step.key));
    EXPECT_EQ(app.Text(kLower), step.lower) << "after key " << static_cast<char>(step.key);
    EXPECT_EQ(Utf8(app.Text(kUpper)), Utf8(step.upper))
        << "after key " << static_cast<char>(step.key);
  }
}

TEST(ConverterDialog, UndoesKeystrokesThatBreakTheRules) {
  const struct {
    const wchar_t* before;
    wchar_t key;
    const char* what;
  } cases[] = {
      {L"123456789012", L'3', "a 13th integer digit"},
      {L"1.23", L'4', "a third decimal"},
      {L"1.2", L'.', "a second point"},
      {L"12", L'a', "a letter"},
      {L"12", L' ', "a space"},
      {L"12", L'-', "a sign"},
      {L"12", L',', "a thousands separator"},
      {L"12", L'\xFF11', "a full-width digit"},
  };
  Talvok app;
  for (const auto& c : cases) {
    app.Backspace(kLower, 20);
    app.Type(kLower, c.before);
    const std::wstring upper = app.Text(kUpper);
    app.Type(kLower, std::wstring(1, c.key));
    EXPECT_EQ(app.Text(kLower), c.before) << c.what;
    EXPECT_EQ(app.Text(kUpper), upper) << c.what;
    // The caret stays where the refused key was typed, so typing goes on
    // at the end.
    const LRESULT selection = SendMessageW(app.Item(kLower), EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(selection), wcslen(c.before)) << c.what;
    EXPECT_EQ(HIWORD(selection), wcslen(c.before)) << c.what;
  }
}

// A conversion rewrites only the uppercase field: the lowercase field, whose
// text has not changed, keeps its caret, so typing in the middle goes on there.
TEST(ConverterDialog, TypingInTheMiddleKeepsTheCaret) {
  Talvok app;
  app.Type(kLower, L"15");
  HWND field = app.Item(kLower);
  SendMessageW(field, EM_SETSEL, 1, 1);
  SendMessageW(field, WM_CHAR, L'0', 1);
  SendMessageW(field, WM_CHAR, L'0', 1);
  EXPECT_EQ(app.Text(kLower), L"1005");
  EXPECT_EQ(Utf8(app.Text(kUpper)), "壹仟零伍元整");
  EXPECT_EQ(LOWORD(SendMessageW(field, EM_GETSEL, 0, 0)), 3);
}

TEST(ConverterDialog, DeletingEverythingEmptiesTheUppercaseField) {
  Talvok app;
  app.Type(kLower, L"10.05");
  EXPECT_EQ(Utf8(app.Text(kUpper)), "壹拾元零伍分");
  app.Backspace(kLower, 2);
  EXPECT_EQ(Utf8(app.Text(kUpper)), "壹拾元整");
  app.Backspace(kLower, 3);
  EXPECT_EQ(app.Text(kLower), L"");
  EXPECT_EQ(app.Text(kUpper), L"");
}

TEST(ConverterDialog, FieldsOwnPasteIsJudgedLikeTypingWithoutCleanUp) {
  Talvok app;
  app.Type(kLower, L"7");
  ASSERT_TRUE(clip::PutUnicode(L"1,000"));
  SendMessageW(app.Item(kLower), EM_SETSEL, 0, -1);
  SendMessageW(app.Item(kLower), WM_PASTE, 0, 0);
  EXPECT_EQ(app.Text(kLower), L"7");
  EXPECT_EQ(Utf8(app.Text(kUpper)), "柒元整");

  ASSERT_TRUE(clip::PutUnicode(L"1000.5"));
  SendMessageW(app.Item(kLower), EM_SETSEL, 0, -1);
  SendMessageW(app.Item(kLower), WM_PASTE, 0, 0);
  EXPECT_EQ(app.Text(kLower), L"1000.5");
  EXPECT_EQ(Utf8(app.Text(kUpper)), "壹仟元伍角整");
}

// The field's own paste replaces a selection with text that is refused: the
// text comes back and so does the selection it replaced.
TEST(ConverterDialog, RefusedPasteOverASelectionRestoresTheSelection) {
  const struct {
    const wchar_t* before;
    int start, end;  // the selection the paste replaces
    const wchar_t* pasted;
  } cases[] = {
      {L"7", 0, 1, L"1,000"},           // all of it
      {L"1234", 1, 3, L"x"},            // the middle, by a shorter text
      {L"12.5", 0, 2, L"9.9.9"},        // the start, by a longer one
      {L"1234.5", 4, 6, L"000000000"},  // the end, too many integer digits
  };
  Talvok app;
  HWND field = app.Item(kLower);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << Utf8(c.before) << " [" << c.start << ", " << c.end
                                    << ") pasted over by " << Utf8(c.pasted));
    app.Backspace(kLower, 20);
    app.Type(kLower, c.before);
    ASSERT_TRUE(clip::PutUnicode(c.pasted));
    SendMessageW(field, EM_SETSEL, c.start, c.end);
    SendMessageW(field, WM_PASTE, 0, 0);
    EXPECT_EQ(app.Text(kLower), c.before);
    DWORD start = 0, end = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, static_cast<DWORD>(c.start));
    EXPECT_EQ(end, static_cast<DWORD>(c.end));
  }
}

TEST(ConverterDialog, AboutButtonShowsTheAboutMessage) {
  Talvok app;
  app.Press(kAbout);
  const MessageBoxSeen box = app.WaitMessageBox();
  ASSERT_TRUE(box.window) << "no message box";
  EXPECT_EQ(Utf8(box.caption), "关于...");
  EXPECT_EQ(Utf8(box.text),
            "岚溪塔沃克 v1.1.2\n\n如果您有任何意见或建议，请与我联系。\n\n"
            "岚溪阁:https://talvok.example/\n作者邮箱:talvok@talvok.example\n");
  EXPECT_FALSE(box.has_icon);
  EXPECT_EQ(box.buttons, 1);
  // The box is modal: the dialog takes no input meanwhile.
  EXPECT_FALSE(IsWindowEnabled(app.dialog()));
  app.Dismiss(box);
  EXPECT_TRUE(app.WaitHandled());
  EXPECT_TRUE(IsWindowEnabled(app.dialog()));
}

TEST(ConverterDialog, ExitButtonEndsTheProgram) {
  Talvok app;
  app.Type(kLower, L"5");
  app.Press(IDCANCEL);
  EXPECT_TRUE(app.WaitExit());
}

}  // namespace
}  // namespace talvok::uitest
