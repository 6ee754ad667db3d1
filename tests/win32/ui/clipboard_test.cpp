// Copy and Paste-and-copy against the real clipboard. Run under code page 936
// and under a Western code page: the uppercase text must reach Unicode
// readers intact either way.
#include "win32/ui/clipboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "tests/win32/ui/driver.h"

namespace talvok::uitest {
namespace {

const wchar_t kFormatMessage[] =
    L"抱歉，您所复制的字符串格式有误。\n本程序仅能处理12位整数，以及两位小数。";

// What 8-bit readers get: the text in this system's ANSI code page.
std::string Ansi(const std::wstring& text) { return Narrow(text, CP_ACP); }

class ClipboardTest : public ::testing::Test {
 protected:
  // Presses a button and expects the confirmation box, then closes it.
  void ExpectConfirmed(int button) {
    app_.Press(button);
    const MessageBoxSeen box = app_.WaitMessageBox();
    ASSERT_TRUE(box.window) << "no confirmation";
    EXPECT_EQ(box.caption, L"恭喜");
    EXPECT_EQ(box.text, L"复制成功！");
    EXPECT_FALSE(box.has_icon);
    EXPECT_EQ(box.buttons, 1);
    app_.Dismiss(box);
    EXPECT_TRUE(app_.WaitHandled());
  }

  // Presses a button and expects the paste format message, then closes it.
  void ExpectRefused(int button) {
    app_.Press(button);
    const MessageBoxSeen box = app_.WaitMessageBox();
    ASSERT_TRUE(box.window) << "no format message";
    EXPECT_EQ(box.caption, L"Talvok");  // the executable's name
    EXPECT_EQ(box.text, kFormatMessage);
    EXPECT_FALSE(box.has_icon);
    app_.Dismiss(box);
    EXPECT_TRUE(app_.WaitHandled());
  }

  // Presses a button and expects its handler to finish without any box.
  void ExpectSilent(int button) {
    app_.Press(button);
    EXPECT_TRUE(app_.WaitHandled()) << "the button's handler did not finish";
    EXPECT_TRUE(app_.OtherDialogs().empty()) << "a message box was shown";
  }

  Talvok app_;
};

TEST_F(ClipboardTest, CopyPlacesUnicodeAndCodePageText) {
  app_.Type(kLower, L"1");
  ExpectConfirmed(kCopy);
  EXPECT_EQ(clip::GetUnicode(), L"壹元整");
  EXPECT_EQ(clip::GetAnsiBytes(), Ansi(L"壹元整"));
  if (GetACP() == 936) {
    EXPECT_EQ(clip::GetAnsiBytes(), "\xD2\xBC\xD4\xAA\xD5\xFB");  // GBK
    EXPECT_GE(clip::AnsiBlockSize(), 7u);
  }
}

TEST_F(ClipboardTest, CopyRightAfterStartPlacesAnEmptyText) {
  ASSERT_TRUE(clip::PutUnicode(L"something else"));
  ExpectConfirmed(kCopy);
  EXPECT_TRUE(clip::HasFormat(CF_UNICODETEXT));
  EXPECT_EQ(clip::GetUnicode(), L"");
  EXPECT_EQ(clip::GetAnsiBytes(), "");
}

TEST_F(ClipboardTest, CopyTakesTheStoredUppercaseTextNotTheField) {
  app_.Type(kLower, L"12");
  app_.Type(kUpper, L"X");
  ExpectConfirmed(kCopy);
  EXPECT_EQ(clip::GetUnicode(), L"壹拾贰元整");
  // A refused keystroke reads both fields, and with them the edited text.
  app_.Type(kLower, L"a");
  ExpectConfirmed(kCopy);
  EXPECT_EQ(clip::GetUnicode(), L"壹拾贰元整X");
}

TEST_F(ClipboardTest, PasteAndCopyCleansConvertsAndCopies) {
  ASSERT_TRUE(clip::PutUnicode(L"1,234.5\r\n"));
  ExpectConfirmed(kPasteCopy);
  EXPECT_EQ(app_.Text(kLower), L"1234.5");
  EXPECT_EQ(app_.Text(kUpper), L"壹仟贰佰叁拾肆元伍角整");
  EXPECT_EQ(clip::GetUnicode(), L"壹仟贰佰叁拾肆元伍角整");
  EXPECT_EQ(clip::GetAnsiBytes(), Ansi(L"壹仟贰佰叁拾肆元伍角整"));
}

TEST_F(ClipboardTest, PasteAndCopyReadsEightBitTextInTheCodePage) {
  // A program that places only 8-bit text: full-width separators in the
  // code page's own encoding where it has them.
  const std::wstring pasted = GetACP() == 936 ? L"１２，３４５．６７" : L"12,345.67";
  const std::string bytes = Ansi(pasted);
  ASSERT_TRUE(clip::PutAnsiBytes(bytes));
  if (GetACP() == 936) {
    // Full-width digits are not cleaned away: refused.
    ExpectRefused(kPasteCopy);
    EXPECT_EQ(clip::GetAnsiBytes(), bytes);
    ASSERT_TRUE(clip::PutAnsiBytes(Ansi(L"12，345．67")));
  }
  ExpectConfirmed(kPasteCopy);
  EXPECT_EQ(app_.Text(kLower), L"12345.67");
  EXPECT_EQ(clip::GetUnicode(), L"壹万贰仟叁佰肆拾伍元陆角柒分");
}

TEST_F(ClipboardTest, PasteAndCopyRefusesTextOutsideTheRules) {
  app_.Type(kLower, L"12");
  app_.Type(kUpper, L"typed");
  // A decimal comma is refused: taking it away would make the amount 100
  // times larger.
  const wchar_t* refused[] = {L"abc",  L"1234567890123", L"1.234",     L"\n12",
                              L"12\t", L"1234,50",       L"1,2345",    L"¥¥12",
                              L"12¥",  L"-1,234.50",     L"(1,234.50)"};
  for (const wchar_t* text : refused) {
    ASSERT_TRUE(clip::PutUnicode(text));
    ExpectRefused(kPasteCopy);
    EXPECT_EQ(app_.Text(kLower), L"12");
    // The uppercase field shows the stored text again.
    EXPECT_EQ(app_.Text(kUpper), L"壹拾贰元整");
    EXPECT_EQ(clip::GetUnicode(), text) << "the clipboard must be left alone";
  }
}

TEST_F(ClipboardTest, PasteAndCopyTakesACellInCurrencyFormat) {
  for (const wchar_t* cell : {L"¥1,234.50\r\n", L"￥1,234.50"}) {
    ASSERT_TRUE(clip::PutUnicode(cell));
    ExpectConfirmed(kPasteCopy);
    EXPECT_EQ(app_.Text(kLower), L"1234.50");
    EXPECT_EQ(app_.Text(kUpper), L"壹仟贰佰叁拾肆元伍角整");
    EXPECT_EQ(clip::GetUnicode(), L"壹仟贰佰叁拾肆元伍角整");
  }
}

TEST_F(ClipboardTest, PasteAndCopyLeavesAPictureOnTheClipboard) {
  app_.Type(kLower, L"8");
  ASSERT_TRUE(clip::PutBitmap());
  ExpectRefused(kPasteCopy);
  EXPECT_EQ(app_.Text(kLower), L"8");
  EXPECT_EQ(app_.Text(kUpper), L"捌元整");
  EXPECT_TRUE(clip::HasFormat(CF_BITMAP));
  EXPECT_FALSE(clip::HasFormat(CF_UNICODETEXT));
}

TEST_F(ClipboardTest, PasteAndCopyRefusesTextThatCleansToNothing) {
  ASSERT_TRUE(clip::PutUnicode(L" ¥ \r\n"));
  ExpectRefused(kPasteCopy);
  EXPECT_EQ(clip::GetUnicode(), L" ¥ \r\n");
  ASSERT_TRUE(clip::PutUnicode(L""));
  ExpectRefused(kPasteCopy);
  EXPECT_EQ(app_.Text(kLower), L"");
}

TEST_F(ClipboardTest, BusyClipboardIsIgnoredWithoutAMessage) {
  app_.Type(kLower, L"12");
  ASSERT_TRUE(clip::PutUnicode(L"mine"));
  {
    ClipboardHolder busy;
    ASSERT_TRUE(busy.held());
    ExpectSilent(kCopy);
    // Paste-and-copy cannot read it and leaves everything alone.
    ExpectSilent(kPasteCopy);
    EXPECT_EQ(app_.Text(kLower), L"12");
    EXPECT_EQ(app_.Text(kUpper), L"壹拾贰元整");
  }
  EXPECT_EQ(clip::GetUnicode(), L"mine");
  // Once free again, both work.
  ExpectConfirmed(kCopy);
  EXPECT_EQ(clip::GetUnicode(), L"壹拾贰元整");
}

TEST_F(ClipboardTest, BusyClipboardWithNothingTypedDoesNothing) {
  ASSERT_TRUE(clip::PutUnicode(L"mine"));
  {
    ClipboardHolder busy;
    ASSERT_TRUE(busy.held());
    ExpectSilent(kPasteCopy);
  }
  EXPECT_EQ(app_.Text(kLower), L"");
  EXPECT_EQ(clip::GetUnicode(), L"mine");
}

// What other programs may leave on the clipboard.
TEST_F(ClipboardTest, OddClipboardContentsAreJudgedNotTrusted) {
  app_.Type(kLower, L"5");
  // Several megabytes: refused, nothing lost.
  const std::wstring huge(4 << 20, L'1');
  ASSERT_TRUE(clip::PutUnicode(huge));
  ExpectRefused(kPasteCopy);
  EXPECT_EQ(app_.Text(kLower), L"5");
  EXPECT_EQ(clip::GetUnicode().size(), huge.size());

  // Megabytes of spaces around a real amount clean down to it.
  ASSERT_TRUE(clip::PutUnicode(L"1" + std::wstring(3 << 20, L' ') + L"2\r\n"));
  ExpectConfirmed(kPasteCopy);
  EXPECT_EQ(app_.Text(kLower), L"12");
  EXPECT_EQ(clip::GetUnicode(), L"壹拾贰元整");

  // Text ends at its first zero, as text on the clipboard does.
  ASSERT_TRUE(clip::PutAnsiBytes(std::string("34") + '\0' + "999"));
  ExpectConfirmed(kPasteCopy);
  EXPECT_EQ(app_.Text(kLower), L"34");

  // Bytes that are not valid in the code page: refused, clipboard kept.
  const std::string invalid = std::string("\x81\x20\xFF\x80") + "12";
  ASSERT_TRUE(clip::PutAnsiBytes(invalid));
  ExpectRefused(kPasteCopy);
  EXPECT_EQ(app_.Text(kLower), L"34");
  EXPECT_EQ(clip::GetAnsiBytes(), invalid);
}

// Beyond kMaxPastedLength a text is refused unread, as Unicode text and as
// 8-bit text alike, however far the clean-up would shrink it; up to it, it is
// read. Spaces around "12" make the clean-up bring any length down to it.
TEST_F(ClipboardTest, PasteAndCopyReadsTextUpToTheLengthBound) {
  const auto padded = [](std::size_t length) {
    return L"1" + std::wstring(length - 2, L' ') + L"2";
  };
  app_.Type(kLower, L"5");
  std::wstring lower = L"5";
  for (const bool eight_bit : {false, true}) {
    SCOPED_TRACE(eight_bit ? "8-bit text" : "Unicode text");
    const auto put = [eight_bit](const std::wstring& text) {
      return eight_bit ? clip::PutAnsiBytes(Ansi(text)) : clip::PutUnicode(text);
    };
    ASSERT_TRUE(put(padded(kMaxPastedLength + 1)));
    ExpectRefused(kPasteCopy);
    EXPECT_EQ(app_.Text(kLower), lower);
    EXPECT_EQ(clip::GetUnicode().size(), kMaxPastedLength + 1) << "the clipboard changed";

    ASSERT_TRUE(put(padded(kMaxPastedLength)));
    ExpectConfirmed(kPasteCopy);
    lower = L"12";
    EXPECT_EQ(app_.Text(kLower), lower);
    EXPECT_EQ(clip::GetUnicode(), L"壹拾贰元整");
  }
}

// Another program keeps rewriting the clipboard while Paste-and-copy reads
// it and writes it back: whatever interleaving happens, the fields agree
// with each other and only the confirmation ever shows.
TEST_F(ClipboardTest, ClipboardChangingDuringPasteAndCopy) {
  // Stops and joins the writer however the test body ends.
  struct Writer {
    std::atomic<bool> stop{false};
    std::thread thread;
    ~Writer() {
      stop = true;
      if (thread.joinable()) thread.join();
    }
  } writer;
  writer.thread = std::thread([&writer] {
    const wchar_t* amounts[] = {L"1,000\r\n", L"2.5", L"３"};
    for (int i = 0; !writer.stop; ++i) {
      clip::PutUnicode(amounts[i % 3]);
      Sleep(1);  // the writer's pace, so the program's opens fall between writes too
    }
  });
  const std::map<std::wstring, std::wstring> expected = {
      {L"", L""}, {L"1000", L"壹仟元整"}, {L"2.5", L"贰元伍角整"}};
  for (int round = 0; round < 15; ++round) {
    app_.Press(kPasteCopy);
    // The handler either finishes silently (clipboard busy) or shows a box.
    MessageBoxSeen box;
    const bool answered = WaitFor([&] {
      if (app_.WaitHandled(0ms)) return true;
      box = app_.WaitMessageBox(0ms);
      return box.window != nullptr;
    });
    ASSERT_TRUE(answered) << "round " << round << ": no answer";
    if (box.window) {
      EXPECT_TRUE(box.text == L"复制成功！" || box.text == kFormatMessage) << "round " << round;
      app_.Dismiss(box);
      ASSERT_TRUE(app_.WaitHandled());
    }
    const std::wstring lower = app_.Text(kLower);
    ASSERT_TRUE(expected.count(lower)) << "round " << round;
    EXPECT_EQ(app_.Text(kUpper), expected.at(lower)) << "round " << round;
  }
  EXPECT_TRUE(app_.Running());
}

}  // namespace
}  // namespace talvok::uitest
