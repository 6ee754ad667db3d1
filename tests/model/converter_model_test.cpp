// The converter model behind both dialogs, against a view and a clipboard
// that are plain data: what stays, what is undone, what reaches the
// clipboard and which message follows.
#include "model/converter_model.h"

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/amount_rules.h"
#include "tests/support/test_text.h"

namespace talvok {

// Ranges in failure messages.
void PrintTo(FieldRange range, std::ostream* out) {
  *out << "[" << range.start << ", " << range.end << ")";
}

namespace {

using test::U16;
using test::U8;

// Two fields with a caret, and the messages shown, as a dialog has them.
class FakeView : public ConverterView {
 public:
  std::u16string lower_field, upper_field;
  FieldRange selection;  // of the lowercase field
  std::vector<Notice> shown;
  bool fail_read = false;
  bool fail_show = false;
  int throw_on_show = 0;  // the n-th ShowFields from now throws bad_alloc (0: none)
  int writes = 0;         // fields written (a field left alone is not)

  bool ReadFields(std::u16string& lower, std::u16string& upper) override {
    if (fail_read) return false;
    lower = lower_field;
    upper = upper_field;
    return true;
  }
  bool ShowFields(const std::u16string& lower, const std::u16string& upper) override {
    if (throw_on_show > 0 && --throw_on_show == 0) throw std::bad_alloc();
    if (fail_show) return false;
    if (lower_field != lower) {
      lower_field = lower;
      selection = {lower.size(), lower.size()};  // rewriting a field moves its caret
      ++writes;
    }
    if (upper_field != upper) {
      upper_field = upper;
      ++writes;
    }
    return true;
  }
  std::size_t LowerCaret() override { return selection.end; }
  void SelectLower(FieldRange range) override { selection = range; }
  void Show(Notice notice) override { shown.push_back(notice); }
};

// The clipboard of the system, with another program that may hold it.
class FakeClipboard : public ClipboardPort {
 public:
  std::optional<std::u16string> text;  // nothing: no text (a picture, say)
  bool too_long = false;
  bool busy_read = false, busy_write = false;
  bool fail_write = false;  // opened and emptied, then nothing placed
  bool throw_read = false, throw_write = false;

  PasteRead ReadText(std::u16string& out) override {
    if (throw_read) throw std::bad_alloc();
    if (busy_read) return PasteRead::kBusy;
    if (too_long) return PasteRead::kTooLong;
    if (!text) return PasteRead::kNoText;
    out = *text;
    return PasteRead::kText;
  }
  CopyOutcome WriteText(const std::u16string& upper) override {
    if (throw_write) throw std::bad_alloc();
    if (busy_write) return CopyOutcome::kBusy;
    if (fail_write) {
      text.reset();
      return CopyOutcome::kFailed;
    }
    text = upper;
    return CopyOutcome::kCopied;
  }
};

class ConverterModelTest : public ::testing::Test {
 protected:
  // Types `keys` one at a time at the caret, replacing the selection, as
  // the keyboard does; each change is announced to the model.
  void Type(const std::string& keys) {
    for (const char16_t key : U16(keys)) {
      Replace(std::u16string(1, key));
    }
  }
  // Replaces the selection by `text` in one change, as a paste does.
  void Replace(const std::u16string& text) {
    std::u16string& field = view_.lower_field;
    field.replace(view_.selection.start, view_.selection.end - view_.selection.start, text);
    const std::size_t caret = view_.selection.start + text.size();
    view_.selection = {caret, caret};
    model_->LowerEdited();
  }
  void Select(std::size_t start, std::size_t end) { view_.selection = {start, end}; }
  // Typing that ends on an accepted amount (so the model holds it).
  void Start(const std::string& typed) {
    Type(typed);
    ASSERT_EQ(U8(view_.lower_field), typed);
  }

  std::string Lower() const { return U8(view_.lower_field); }
  std::string Upper() const { return U8(view_.upper_field); }

  FakeView view_;
  FakeClipboard clipboard_;
  // A fresh dialog with `typed` in its lowercase field, and a clipboard
  // that holds nothing.
  ConverterModel& Restart(const char* typed) {
    view_ = FakeView();
    clipboard_ = FakeClipboard();
    model_.emplace(view_, clipboard_);
    view_.lower_field = U16(typed);
    model_->LowerEdited();
    return *model_;
  }

  std::optional<ConverterModel> model_{std::in_place, view_, clipboard_};
};

TEST_F(ConverterModelTest, TypingConvertsAsItGoes) {
  const char* const expected[] = {"壹元整", "壹拾贰元整", "壹佰贰拾叁元整", "壹佰贰拾叁元整",
                                  "壹佰贰拾叁元肆角整"};
  const std::string keys = "123.4";
  for (std::size_t i = 0; i < keys.size(); ++i) {
    Type(keys.substr(i, 1));
    EXPECT_EQ(Lower(), keys.substr(0, i + 1));
    EXPECT_EQ(Upper(), expected[i]) << "after " << keys.substr(0, i + 1);
    EXPECT_EQ(U8(model_->upper()), expected[i]);
  }
  EXPECT_TRUE(view_.shown.empty());
  // Deleting the whole text empties the uppercase field.
  Select(0, 5);
  Replace(u"");
  EXPECT_EQ(Upper(), "");
  EXPECT_EQ(model_->lower(), u"");
}

// A refused edit leaves the text as it was, with the caret or the selection
// the edit replaced.
TEST_F(ConverterModelTest, RefusedEditsAreUndoneWithTheirSelection) {
  const struct {
    const char* before;
    FieldRange selected;
    const char* typed;  // one change
  } rows[] = {
      {"123456789012", {12, 12}, "3"},  // a 13th integer digit
      {"1.23", {4, 4}, "4"},            // a third decimal
      {"1.2", {3, 3}, "."},             // a second point
      {"12", {1, 1}, "a"},              // a letter, in the middle
      {"12", {0, 0}, " "},              // a space, at the start
      {"12", {2, 2}, "-"},
      {"1234", {1, 3}, "x"},            // typed over a selection
      {"1234", {0, 4}, "9,000"},        // pasted into the field: no clean-up
      {"12", {2, 2}, "３"},             // a full-width digit
      {"99.5", {0, 0}, "00000000000"},  // leading zeros count
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.before) + " + " + row.typed);
    ConverterModel& model = Restart(row.before);
    const std::string upper = Upper();
    Select(row.selected.start, row.selected.end);
    Replace(U16(row.typed));
    EXPECT_EQ(Lower(), row.before);
    EXPECT_EQ(Upper(), upper);
    EXPECT_EQ(view_.selection, row.selected);
    EXPECT_EQ(U8(model.lower()), row.before);
    EXPECT_TRUE(view_.shown.empty());
  }
}

TEST_F(ConverterModelTest, FieldsThatCannotBeReadCountAsARefusedEdit) {
  Start("12");
  view_.lower_field = u"123";
  view_.fail_read = true;
  model_->LowerEdited();
  EXPECT_EQ(Lower(), "12");
  EXPECT_EQ(model_->lower(), u"12");
}

// Copy places the stored uppercase text; typing into the uppercase field
// counts once a refused edit has read the fields.
TEST_F(ConverterModelTest, CopyPlacesTheStoredTextNotTheField) {
  model_->Copy();  // right after start: the empty text
  EXPECT_EQ(clipboard_.text, u"");
  Start("12");
  view_.upper_field += u"X";
  model_->Copy();
  EXPECT_EQ(U8(*clipboard_.text), "壹拾贰元整");
  Type("a");
  model_->Copy();
  EXPECT_EQ(U8(*clipboard_.text), "壹拾贰元整X");
  // A view that refuses the edit before it reaches the field does the same.
  view_.upper_field += u"Y";
  model_->LowerEditRefused();
  EXPECT_EQ(Lower(), "12");
  model_->Copy();
  EXPECT_EQ(U8(*clipboard_.text), "壹拾贰元整XY");
  EXPECT_EQ(view_.shown, std::vector<Notice>(4, Notice::kCopied));
}

TEST_F(ConverterModelTest, CopyTellsWhatBecameOfTheText) {
  const struct {
    const char* name;
    bool busy, fail;
    std::vector<Notice> shown;
    std::optional<std::u16string> clipboard;
  } rows[] = {
      {"copied", false, false, {Notice::kCopied}, u"壹元整"},
      {"another program holds the clipboard", true, false, {}, u"mine"},
      {"the clipboard took nothing", false, true, {Notice::kCopyFailed}, std::nullopt},
  };
  Start("1");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    clipboard_ = FakeClipboard();
    clipboard_.text = u"mine";
    clipboard_.busy_write = row.busy;
    clipboard_.fail_write = row.fail;
    view_.shown.clear();
    model_->Copy();
    EXPECT_EQ(view_.shown, row.shown);
    EXPECT_EQ(clipboard_.text, row.clipboard);
    EXPECT_EQ(Lower(), "1");
    EXPECT_EQ(Upper(), "壹元整");
  }
}

// Paste-and-copy with whatever the clipboard holds, after 12 was typed and
// the uppercase field was edited by hand.
TEST_F(ConverterModelTest, PasteAndCopyOutcomes) {
  // What the clipboard does when Paste-and-copy reads and writes it.
  enum Clipboard { kHolds, kNoText, kTooLong, kBusyAtRead, kBusyAtWrite, kTakesNothing };
  const std::vector<Notice> kNone, kCopied{Notice::kCopied}, kRefused{Notice::kPasteRefused},
      kFailed{Notice::kCopyFailed};
  const struct {
    const char* name;
    Clipboard clipboard;
    const char* text;   // what it holds
    const char* lower;  // the fields afterwards
    const char* upper;
    const std::vector<Notice>& shown;
    const char* after;  // what it holds afterwards; nullptr: no text
  } rows[] = {
      // clang-format off
      {"spreadsheet cell",           kHolds,        "1,234.5\r\n",    "1234.5",   "壹仟贰佰叁拾肆元伍角整",       kCopied,  "壹仟贰佰叁拾肆元伍角整"},
      {"full-width separators",      kHolds,        "12，345．67",     "12345.67", "壹万贰仟叁佰肆拾伍元陆角柒分", kCopied,  "壹万贰仟叁佰肆拾伍元陆角柒分"},
      {"not an amount",              kHolds,        "abc",            "12",       "壹拾贰元整",                  kRefused, "abc"},
      {"too many digits",            kHolds,        "1234567890123",  "12",       "壹拾贰元整",                  kRefused, "1234567890123"},
      {"full-width digits",          kHolds,        "１２",           "12",       "壹拾贰元整",                  kRefused, "１２"},
      {"cleans to nothing",          kHolds,        " , \r\n",         "12",       "壹拾贰元整",                  kRefused, " , \r\n"},
      {"empty text",                 kHolds,        "",               "12",       "壹拾贰元整",                  kRefused, ""},
      {"a picture",                  kNoText,       nullptr,          "12",       "壹拾贰元整",                  kRefused, nullptr},
      {"megabytes",                  kTooLong,      "1",              "12",       "壹拾贰元整",                  kRefused, "1"},
      // Nothing happens: the uppercase field keeps what was typed into it.
      {"busy at the read",           kBusyAtRead,   "5",              "12",       "壹拾贰元整X",                 kNone,    "5"},
      {"busy at the write",          kBusyAtWrite,  "5",              "12",       "壹拾贰元整",                  kNone,    "5"},
      {"the clipboard took nothing", kTakesNothing, "5",              "5",        "伍元整",                     kFailed,  nullptr},
      // clang-format on
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ConverterModel& model = Restart("12");
    view_.upper_field += u"X";  // typed by hand, not yet read
    if (row.text) clipboard_.text = U16(row.text);
    clipboard_.too_long = row.clipboard == kTooLong;
    clipboard_.busy_read = row.clipboard == kBusyAtRead;
    clipboard_.busy_write = row.clipboard == kBusyAtWrite;
    clipboard_.fail_write = row.clipboard == kTakesNothing;

    model.PasteAndCopy();
    EXPECT_EQ(Lower(), row.lower);
    EXPECT_EQ(Upper(), row.upper);
    EXPECT_EQ(U8(model.lower()), row.lower);
    EXPECT_EQ(view_.shown, row.shown);
    if (row.after) {
      ASSERT_TRUE(clipboard_.text);
      EXPECT_EQ(U8(*clipboard_.text), row.after);
    } else {
      EXPECT_FALSE(clipboard_.text);
    }
  }
}

// Memory runs out, or a field cannot be written, at each step of
// Paste-and-copy: the texts and the fields are as they were, and the
// clipboard too.
TEST_F(ConverterModelTest, PasteAndCopyStoppedHalfWayPutsEverythingBack) {
  const struct {
    const char* name;
    bool throw_read, throw_write;
    int throw_on_show;
    bool fail_show;
  } rows[] = {
      {"reading the clipboard", true, false, 0, false},
      {"showing the pasted amount", false, false, 1, false},
      {"showing its uppercase text", false, false, 2, false},
      {"making the clipboard's blocks", false, true, 0, false},
      {"a field that cannot be written", false, false, 0, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ConverterModel& model = Restart("12");
    clipboard_.text = u"123,456.7";
    clipboard_.throw_read = row.throw_read;
    clipboard_.throw_write = row.throw_write;
    view_.throw_on_show = row.throw_on_show;
    view_.fail_show = row.fail_show;
    const bool threw = [&] {
      try {
        model.PasteAndCopy();
      } catch (const std::bad_alloc&) {
        return true;
      }
      return false;
    }();
    EXPECT_EQ(threw, row.throw_read || row.throw_write || row.throw_on_show > 0);
    view_.fail_show = false;
    EXPECT_EQ(U8(model.lower()), "12");
    EXPECT_EQ(U8(model.upper()), "壹拾贰元整");
    EXPECT_EQ(U8(*clipboard_.text), "123,456.7");
    if (!row.fail_show) {
      EXPECT_EQ(Lower(), "12");
      EXPECT_EQ(Upper(), "壹拾贰元整");
    }
    EXPECT_TRUE(view_.shown.empty());
    // And the next edit starts from the text the field shows.
    view_.selection = {2, 2};
    view_.lower_field = u"12a";
    view_.selection = {3, 3};
    model.LowerEdited();
    EXPECT_EQ(Lower(), "12");
  }
}

// A clipboard that answers later (the browser's): the view reads, the model
// decides, the view writes upper(), and the outcome is told once the write
// has settled. Until then no message is shown: a rejected write never reads
// "复制成功！".
TEST_F(ConverterModelTest, CopyIsToldOnlyOnceTheWriteHasSettled) {
  const struct {
    CopyOutcome outcome;
    std::vector<Notice> shown;
  } rows[] = {
      {CopyOutcome::kCopied, {Notice::kCopied}},
      {CopyOutcome::kFailed, {Notice::kCopyFailed}},  // the browser rejected it
      {CopyOutcome::kBusy, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.outcome));
    ConverterModel& model = Restart("12");
    EXPECT_EQ(U8(model.upper()), "壹拾贰元整");  // what the view writes
    EXPECT_TRUE(view_.shown.empty());
    model.CopyWritten(row.outcome);
    EXPECT_EQ(view_.shown, row.shown);
    EXPECT_EQ(Lower(), "12");
    EXPECT_EQ(Upper(), "壹拾贰元整");
  }
}

TEST_F(ConverterModelTest, PasteAndCopyInStepsDecidesAsInOne) {
  const struct {
    const char* name;
    PasteRead read;
    const char* text;
    bool write;           // the model asks for the write
    CopyOutcome outcome;  // what became of it
    const char* lower;    // the fields at the end
    const char* upper;
    std::vector<Notice> shown;
  } rows[] = {
      // clang-format off
      {"spreadsheet cell, copied",    PasteRead::kText,       "1,234.5\r\n", true,  CopyOutcome::kCopied, "1234.5", "壹仟贰佰叁拾肆元伍角整", {Notice::kCopied}},
      {"write rejected",              PasteRead::kText,       "5",           true,  CopyOutcome::kFailed, "5",      "伍元整",                 {Notice::kCopyFailed}},
      {"busy at the write",           PasteRead::kText,       "5",           true,  CopyOutcome::kBusy,   "12",     "壹拾贰元整",             {}},
      {"not an amount",               PasteRead::kText,       "abc",         false, CopyOutcome::kCopied, "12",     "壹拾贰元整",             {Notice::kPasteRefused}},
      {"no text",                     PasteRead::kNoText,     "",            false, CopyOutcome::kCopied, "12",     "壹拾贰元整",             {Notice::kPasteRefused}},
      {"reading not allowed",         PasteRead::kNotAllowed, "",            false, CopyOutcome::kCopied, "12",     "壹拾贰元整",             {Notice::kPasteNotAllowed}},
      {"busy at the read",            PasteRead::kBusy,       "",            false, CopyOutcome::kCopied, "12",     "壹拾贰元整",             {}},
      // clang-format on
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ConverterModel& model = Restart("12");
    ASSERT_EQ(model.PasteAndCopyRead(row.read, U16(row.text)), row.write);
    if (row.write) {
      // The pasted amount is shown, and nothing is told before the write.
      EXPECT_EQ(model.lower(), CleanPastedAmount(U16(row.text)));
      EXPECT_EQ(Lower(), U8(model.lower()));
      EXPECT_TRUE(view_.shown.empty());
      model.PasteAndCopyWritten(row.outcome);
    }
    EXPECT_EQ(Lower(), row.lower);
    EXPECT_EQ(Upper(), row.upper);
    EXPECT_EQ(U8(model.lower()), row.lower);
    EXPECT_EQ(U8(model.upper()), row.upper);
    EXPECT_EQ(view_.shown, row.shown);
  }
}

// The user types while the write is outstanding: a busy write then undoes
// nothing, and the edit's text stays.
TEST_F(ConverterModelTest, AnEditWhileTheWriteIsOutstandingStands) {
  ConverterModel& model = Restart("12");
  ASSERT_TRUE(model.PasteAndCopyRead(PasteRead::kText, u"5"));
  Type("6");
  EXPECT_EQ(Lower(), "56");
  model.PasteAndCopyWritten(CopyOutcome::kBusy);
  EXPECT_EQ(Lower(), "56");
  EXPECT_EQ(Upper(), "伍拾陆元整");
  EXPECT_EQ(U8(model.lower()), "56");
  EXPECT_TRUE(view_.shown.empty());
}

// A web view puts the state from before an action into a fresh instance
// after memory ran out there.
TEST_F(ConverterModelTest, RestoredStateIsWhatCopyPlacesAndEditsStartFrom) {
  ConverterModel& model = Restart("");
  model.Restore(u"12", u"壹拾贰元整X");
  view_.lower_field = u"12";
  view_.upper_field = u"壹拾贰元整X";
  model.Copy();
  EXPECT_EQ(U8(*clipboard_.text), "壹拾贰元整X");
  view_.selection = {2, 2};
  Type("a");
  EXPECT_EQ(Lower(), "12");
}

TEST_F(ConverterModelTest, AFieldThatShowsItsTextAlreadyIsLeftAlone) {
  Start("12");
  const int writes = view_.writes;
  Type("a");  // refused: the lowercase field is written back, the other is not
  EXPECT_EQ(view_.writes, writes + 1);
  clipboard_.text = u"12";
  model_->PasteAndCopy();  // the same amount: nothing to write
  EXPECT_EQ(view_.writes, writes + 1);
}

TEST(ReplacedRange, ReadsTheEditFromTheTextsAndTheCaret) {
  const struct {
    const char* before;
    const char* after;
    std::size_t caret;
    FieldRange replaced;
  } rows[] = {
      {"12", "132", 2, {1, 1}},    // typed in the middle
      {"12", "123", 3, {2, 2}},    // at the end
      {"12", "2", 0, {0, 1}},      // deleted at the start
      {"1234", "1x4", 2, {1, 3}},  // typed over a selection
      {"11", "111", 2, {1, 1}},    // the same digit again: the shorter reading
      {"", "abc", 3, {0, 0}},      // into an empty field
      {"12", "12", 9, {2, 2}},     // a caret past the end
      {"1234", "", 0, {0, 4}},     // all deleted
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.before) + " -> " + row.after);
    const FieldRange got = ReplacedRange(U16(row.before), U16(row.after), row.caret);
    EXPECT_EQ(got.start, row.replaced.start);
    EXPECT_EQ(got.end, row.replaced.end);
  }
}

TEST(Notices, WordsAsTheDialogShowsThem) {
  EXPECT_EQ(U8(TextOf(Notice::kCopied).text), "复制成功！");
  EXPECT_EQ(U8(TextOf(Notice::kCopied).caption), "恭喜");
  EXPECT_EQ(U8(TextOf(Notice::kPasteRefused).text),
            "抱歉，您所复制的字符串格式有误。\n本程序仅能处理12位整数，以及两位小数。");
  // No caption of its own: the program's name.
  EXPECT_TRUE(TextOf(Notice::kPasteRefused).caption.empty());
  EXPECT_TRUE(TextOf(Notice::kCopyFailed).caption.empty());
  EXPECT_EQ(U8(TextOf(Notice::kAbout).caption), "关于...");
  const std::string about = U8(TextOf(Notice::kAbout).text);
  EXPECT_EQ(about, "岚溪塔沃克 v1.1.2\n\n如果您有任何意见或建议，请与我联系。\n\n岚溪阁:" +
                       U8(HomePageAddress()) + "\n作者邮箱:talvok@talvok.example\n");
  EXPECT_EQ(U8(DialogCaption()), "岚溪塔沃克 (v1.1.2)");
  EXPECT_EQ(U8(TextOf(NoticeForException(true)).text), "内存不足。");
  EXPECT_EQ(U8(TextOf(NoticeForException(false)).text), "发生了意外错误。");
  EXPECT_TRUE(TextOf(Notice::kOutOfMemory).caption.empty());
  EXPECT_EQ(U8(TextOf(Notice::kPasteNotAllowed).text),
            "浏览器不允许本页读取剪贴板。\n请把金额粘贴到“小写金额”中（Ctrl+V），再按“复制”。");
}

TEST(ClipboardText, EndsAtItsFirstNul) {
  using namespace std::string_view_literals;
  EXPECT_EQ(UpToFirstNul(u"12\0ab"sv), u"12"sv);
  EXPECT_EQ(UpToFirstNul(u"\0a"sv), u""sv);
  EXPECT_EQ(UpToFirstNul(u"1234"sv), u"1234"sv);
  EXPECT_EQ(UpToFirstNul("5\0a"sv), "5"sv);
}

}  // namespace
}  // namespace talvok
