// The Linux dialog in-process, under a real X server with the real X11
// clipboard: keys and clicks through QTest, message boxes answered by the
// test, xclip and x11_probe as the other programs on the clipboard.
#include "qt/converter_window.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "qt/x11_clipboard.h"

namespace talvok {
namespace {

// How long any state may take to arrive on a loaded machine.
constexpr int kPatience = 30000;

const QString kRefused =
    QStringLiteral("抱歉，您所复制的字符串格式有误。\n本程序仅能处理12位整数，以及两位小数。");

// Another program, with its standard input and output on pipes (or output
// to /dev/null), started with posix_spawn rather than QProcess: under
// qemu-user, where the arm64 build's tests run, QProcess's clone with
// CLONE_PIDFD fails and Qt then kills every process it may signal. Waits
// process this program's events, so it goes on answering the X server.
class Child {
 public:
  enum Output { kCaptured, kDiscarded };
  Child(const QString& program, const QStringList& arguments, Output output = kCaptured) {
    int in[2], out[2] = {-1, -1};
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (output == kCaptured && pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, in[0], STDIN_FILENO);
    if (output == kCaptured) {
      posix_spawn_file_actions_adddup2(&files, out[1], STDOUT_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    std::vector<QByteArray> words{program.toLocal8Bit()};
    for (const QString& argument : arguments) words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], &files, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
    close(in[0]);
    input_ = in[1];
    if (output == kCaptured) {
      close(out[1]);
      output_ = out[0];
      fcntl(output_, F_SETFL, O_NONBLOCK);
    }
  }
  ~Child() {
    Kill();
    CloseInput();
    if (output_ >= 0) close(output_);
  }
  bool Started() const { return pid_ > 0; }
  void Write(const QByteArray& text) {
    for (qsizetype at = 0; at < text.size();) {
      const ssize_t wrote = write(input_, text.constData() + at, text.size() - at);
      if (wrote <= 0) return;
      at += wrote;
    }
  }
  void CloseInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }
  bool Running() {
    if (pid_ <= 0 || ended_) return false;
    ended_ = waitpid(pid_, nullptr, WNOHANG) == pid_;
    return !ended_;
  }
  bool WaitForEnd(int ms) {
    return QTest::qWaitFor(
        [&] {
          Drain();
          return !Running();
        },
        ms);
  }
  bool WaitForOutput(int ms) {
    return QTest::qWaitFor(
        [&] {
          Drain();
          return !read_.isEmpty();
        },
        ms);
  }
  QByteArray Read() {
    Drain();
    return read_;
  }
  void Kill() {
    if (!Running()) return;
    kill(pid_, SIGKILL);
    ended_ = waitpid(pid_, nullptr, 0) == pid_;
  }

 private:
  void Drain() {
    char buffer[4096];
    ssize_t got;
    while (output_ >= 0 && (got = read(output_, buffer, sizeof buffer)) > 0)
      read_.append(buffer, got);
  }
  pid_t pid_ = -1;
  int input_ = -1, output_ = -1;
  bool ended_ = false;
  QByteArray read_;
};

// Another program, run to its end while this one goes on answering the X
// server (xclip -o asks this program for its text).
QByteArray Run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
  Child child(program, arguments);
  if (!child.Started()) return "(did not start)";
  child.Write(input);
  child.CloseInput();
  if (!child.WaitForEnd(kPatience)) return "(did not end)";
  return child.Read();
}

// What another program gets when it pastes.
QString Pasted() {
  return QString::fromUtf8(Run(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"}));
}
QByteArray Targets() {
  return Run(QStringLiteral("xclip"), {"-o", "-selection", "clipboard", "-t", "TARGETS"});
}

// Who owns the clipboard now (0: nobody), as other programs see it.
QByteArray ClipboardOwner() {
  return Run(QStringLiteral(TALVOK_X11_PROBE), {"owner", "CLIPBOARD"}).trimmed();
}

// Another program copies `text` (as UTF-8), as a spreadsheet would; xclip
// stays behind to serve it.
bool CopyElsewhere(const QByteArray& text) {
  const QByteArray before = ClipboardOwner();
  Child xclip(QStringLiteral("xclip"), {"-i", "-selection", "clipboard"}, Child::kDiscarded);
  if (!xclip.Started()) return false;
  xclip.Write(text);
  xclip.CloseInput();
  // It goes on in the background, where it takes the clipboard.
  if (!xclip.WaitForEnd(kPatience)) return false;
  return QTest::qWaitFor(
      [&] {
        const QByteArray owner = ClipboardOwner();
        return owner != before && owner != "0";
      },
      kPatience);
}

// Another program that offers `bytes` as each of `targets` ("TARGET" or
// "TARGET:TYPE", as x11_probe offer takes them); it serves them until
// another program takes the clipboard or the test ends.
using OtherProgram = std::unique_ptr<Child>;
OtherProgram Offering(const QStringList& targets, const QByteArray& bytes, bool trickle = false) {
  QStringList arguments = {"offer"};
  if (trickle) arguments << "--trickle";
  auto owner = std::make_unique<Child>(QStringLiteral(TALVOK_X11_PROBE), arguments + targets);
  if (!owner->Started()) return nullptr;
  owner->Write(bytes);
  owner->CloseInput();
  // It says a line once it owns the clipboard.
  if (!QTest::qWaitFor([&] { return owner->Read().contains('\n'); }, kPatience)) return nullptr;
  return owner;
}

struct SeenBox {
  bool shown = false;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
};

// Runs `action` (a click that may open a message box and wait in it) and
// answers the box that opens, after `inside` has had its turn with it.
SeenBox Answering(const std::function<void()>& action,
                  const std::function<void(QMessageBox*)>& inside = {}) {
  SeenBox seen;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || seen.shown) return;
    seen.shown = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
    if (inside) inside(box);
    QTest::keyClick(box, Qt::Key_Return);
  });
  poll.start(10);
  action();
  return seen;
}

class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void open(const QUrl& url) { opened << url; }
};

}  // namespace

class ConverterWindowTest : public QObject {
  Q_OBJECT

 private:
  QLineEdit* lower() const { return window_->lower_field(); }
  QLineEdit* upper() const { return window_->upper_field(); }
  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  // Keys typed into a field, once it has the focus, as when the user has
  // clicked into it.
  void Type(QLineEdit* field, const QString& keys) {
    // With no window manager, nothing gives the window the focus back after
    // a message box: the user would click into it.
    if (!window_->isActiveWindow()) {
      window_->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(window_.get(), kPatience));
    }
    field->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));
    QTest::keyClicks(field, keys);
  }
  SeenBox ClickAnswering(QPushButton* button) {
    return Answering([&] { Click(button); });
  }

  std::unique_ptr<X11Clipboard> clipboard_;
  std::unique_ptr<ConverterWindow> window_;

 private slots:
  void init() {
    clipboard_ = std::make_unique<X11Clipboard>(QGuiApplication::clipboard());
    window_ = std::make_unique<ConverterWindow>(*clipboard_);
    window_->show();
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get(), kPatience));
  }
  void cleanup() {
    window_.reset();
    clipboard_.reset();
  }

  void looksLikeTheWindowsDialog() {
    QCOMPARE(window_->windowTitle(), QStringLiteral("岚溪塔沃克 (v1.1.2)"));
    QVERIFY(!window_->windowIcon().isNull());
    QVERIFY(!(window_->windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(!(window_->windowFlags() & Qt::WindowMinMaxButtonsHint));
    QCOMPARE(window_->minimumSize(), window_->maximumSize());  // a fixed size
    for (const QString& name : {QStringLiteral("小写金额"), QStringLiteral("大写金额")}) {
      QLabel* label = nullptr;
      for (QLabel* each : window_->findChildren<QLabel*>()) {
        if (each->text() == name) label = each;
      }
      QVERIFY2(label, qPrintable(name));
      // Shown whole, in its own font.
      QVERIFY(label->fontMetrics().horizontalAdvance(name) <= label->contentsRect().width());
    }
    QCOMPARE(window_->copy_button()->text(), QStringLiteral("复制"));
    QCOMPARE(window_->paste_copy_button()->text(), QStringLiteral("粘贴复制"));
    QCOMPARE(window_->about_button()->text(), QStringLiteral("关于"));
    QCOMPARE(window_->exit_button()->text(), QStringLiteral("退出"));
    // Enter in a field copies (a focused button takes Enter for itself).
    lower()->setFocus();
    QVERIFY(window_->copy_button()->isDefault());
    // The longest amount and its uppercase text fit their fields.
    lower()->setText(QStringLiteral("999999999999.99"));
    QCOMPARE(upper()->text(),
             QStringLiteral("玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"));
    for (QLineEdit* field : {lower(), upper()}) {
      QVERIFY(field->fontMetrics().horizontalAdvance(field->text()) <
              field->contentsRect().width());
    }
  }

  void opensOnExitAndTabsInTheWindowsOrder() {
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(),
                              static_cast<QWidget*>(window_->exit_button()), kPatience);
    const QList<QWidget*> order = {lower(),
                                   upper(),
                                   window_->copy_button(),
                                   window_->paste_copy_button(),
                                   window_->about_button(),
                                   window_->exit_button()};
    for (QWidget* next : order) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window_->about_button()));
  }

  void typingConvertsAsItGoes() {
    const char* const expected[] = {"壹元整", "壹拾贰元整", "壹佰贰拾叁元整", "壹佰贰拾叁元整",
                                    "壹佰贰拾叁元肆角整"};
    const QString keys = QStringLiteral("123.4");
    for (int i = 0; i < keys.size(); ++i) {
      Type(lower(), keys.mid(i, 1));
      QCOMPARE(upper()->text(), QString::fromUtf8(expected[i]));
    }
    lower()->selectAll();
    QTest::keyClick(lower(), Qt::Key_Delete);
    QCOMPARE(upper()->text(), QString());
  }

  void refusedKeystrokesKeepTextCaretAndSelection_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("typed");
    QTest::newRow("13th integer digit") << "123456789012" << 12 << 0 << "3";
    QTest::newRow("third decimal") << "1.23" << 4 << 0 << "4";
    QTest::newRow("second point") << "1.2" << 1 << 0 << ".";
    QTest::newRow("letter in the middle") << "12" << 1 << 0 << "a";
    QTest::newRow("space") << "12" << 0 << 0 << " ";
    QTest::newRow("minus") << "12" << 2 << 0 << "-";
    QTest::newRow("over a selection") << "1234" << 1 << 2 << "x";
  }
  void refusedKeystrokesKeepTextCaretAndSelection() {
    QFETCH(QString, before);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, typed);
    Type(lower(), before);
    const QString converted = upper()->text();
    lower()->setSelection(start, length);
    if (length == 0) lower()->setCursorPosition(start);
    Type(lower(), typed);
    QCOMPARE(lower()->text(), before);
    QCOMPARE(upper()->text(), converted);
    QCOMPARE(lower()->selectionStart(), length ? start : -1);
    QCOMPARE(lower()->cursorPosition(), start + length);
  }

  // The field's own paste is judged like typing, without the clean-up.
  void pasteIntoTheFieldIsJudgedLikeTyping() {
    Type(lower(), QStringLiteral("5"));
    QVERIFY(CopyElsewhere("1,000"));
    lower()->selectAll();
    QTest::keySequence(lower(), QKeySequence::Paste);
    QCOMPARE(lower()->text(), QStringLiteral("5"));
    QCOMPARE(lower()->selectedText(), QStringLiteral("5"));
    QVERIFY(CopyElsewhere("1000"));
    QTest::keySequence(lower(), QKeySequence::Paste);
    QCOMPARE(upper()->text(), QStringLiteral("壹仟元整"));
  }

  void copyOffersUtf8ToEveryOtherProgram() {
    Type(lower(), QStringLiteral("1234.56"));
    const SeenBox box = ClickAnswering(window_->copy_button());
    QVERIFY(box.shown);
    QCOMPARE(box.title, QStringLiteral("恭喜"));
    QCOMPARE(box.text, QStringLiteral("复制成功！"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QStringList{QStringLiteral("确定")});
    QCOMPARE(Pasted(), QStringLiteral("壹仟贰佰叁拾肆元伍角陆分"));
    const QByteArray targets = Targets();
    for (const char* target : {"text/plain;charset=utf-8", "UTF8_STRING", "TARGETS"}) {
      QVERIFY2(targets.split('\n').contains(target), targets.constData());
    }
    QCOMPARE(QString::fromUtf8(Run(QStringLiteral("xclip"), {"-o", "-selection", "clipboard", "-t",
                                                             "text/plain;charset=utf-8"})),
             QStringLiteral("壹仟贰佰叁拾肆元伍角陆分"));
  }

  // Copy places the stored uppercase text; what is typed into the uppercase
  // field counts once a refused keystroke has read the fields.
  void copyPlacesTheStoredTextNotTheField() {
    Type(lower(), QStringLiteral("12"));
    Type(upper(), QStringLiteral("X"));
    // Qt asks the validator outside edits too: that is no refused edit.
    QVERIFY(lower()->hasAcceptableInput());
    QVERIFY(ClickAnswering(window_->copy_button()).shown);
    QCOMPARE(Pasted(), QStringLiteral("壹拾贰元整"));
    Type(lower(), QStringLiteral("a"));
    QVERIFY(ClickAnswering(window_->copy_button()).shown);
    QCOMPARE(Pasted(), QStringLiteral("壹拾贰元整X"));
  }

  void enterCopiesAndEscapeCloses() {
    Type(lower(), QStringLiteral("8"));
    const SeenBox box = Answering([&] { QTest::keyClick(lower(), Qt::Key_Return); });
    QCOMPARE(box.text, QStringLiteral("复制成功！"));
    QCOMPARE(Pasted(), QStringLiteral("捌元整"));
    QTest::keyClick(lower(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!window_->isVisible(), kPatience);
  }

  void pasteAndCopyCleansConvertsAndCopiesBack_data() {
    QTest::addColumn<QByteArray>("copied");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::newRow("spreadsheet cell") << QByteArray("1,234.5\r\n") << "1234.5"
                                      << "壹仟贰佰叁拾肆元伍角整";
    QTest::newRow("full-width separators") << QByteArray("12，345．67") << "12345.67"
                                           << "壹万贰仟叁佰肆拾伍元陆角柒分";
    QTest::newRow("currency format") << QByteArray("¥1,234.50\n") << "1234.50"
                                     << "壹仟贰佰叁拾肆元伍角整";
    QTest::newRow("full-width currency sign") << QByteArray("￥1,234.50") << "1234.50"
                                              << "壹仟贰佰叁拾肆元伍角整";
    // Megabytes of spaces: xclip sends them in increments.
    QTest::newRow("in increments") << "1" + QByteArray(5 << 20, ' ') + "2\n"
                                   << "12"
                                   << "壹拾贰元整";
  }
  void pasteAndCopyCleansConvertsAndCopiesBack() {
    QFETCH(QByteArray, copied);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QVERIFY(CopyElsewhere(copied));
    const SeenBox box = ClickAnswering(window_->paste_copy_button());
    QCOMPARE(box.text, QStringLiteral("复制成功！"));
    QCOMPARE(this->lower()->text(), lower);
    QCOMPARE(this->upper()->text(), upper);
    QCOMPARE(Pasted(), upper);
  }

  void pasteAndCopyRefusesWhatIsNotAnAmount_data() {
    QTest::addColumn<QByteArray>("copied");
    QTest::newRow("letters") << QByteArray("abc");
    QTest::newRow("13 digits") << QByteArray("1234567890123");
    QTest::newRow("full-width digits") << QByteArray("１２");
    QTest::newRow("leading line break") << QByteArray("\n12");
    QTest::newRow("cleans to nothing") << QByteArray(" ¥ \r\n");
    // A decimal comma: taking it away would make the amount 100 times larger.
    QTest::newRow("decimal comma") << QByteArray("1234,50");
    QTest::newRow("comma not between thousands") << QByteArray("1,2345");
    QTest::newRow("two currency signs") << QByteArray("¥¥12");
    QTest::newRow("negative") << QByteArray("-1,234.50");
    QTest::newRow("invalid UTF-8") << QByteArray(
        "1\xff"
        "2");
    QTest::newRow("longer than the bound") << QByteArray((16 << 20) + 1, '1');
  }
  void pasteAndCopyRefusesWhatIsNotAnAmount() {
    QFETCH(QByteArray, copied);
    Type(lower(), QStringLiteral("12"));
    Type(upper(), QStringLiteral("typed"));
    QVERIFY(CopyElsewhere(copied));
    const SeenBox box = ClickAnswering(window_->paste_copy_button());
    QCOMPARE(box.title, QStringLiteral("Talvok"));
    QCOMPARE(box.text, kRefused);
    QCOMPARE(lower()->text(), QStringLiteral("12"));
    QCOMPARE(upper()->text(), QStringLiteral("壹拾贰元整"));  // the stored text again
    // The other program still holds its text.
    QVERIFY(!QGuiApplication::clipboard()->ownsClipboard());
    QCOMPARE(Run(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"}).size(), copied.size());
  }

  void pasteAndCopyWithNobodyOwningTheClipboardIsRefused() {
    // Another program takes the clipboard and ends without handing it on.
    Child holder(QStringLiteral(TALVOK_X11_PROBE), {"hold"});
    QVERIFY(holder.WaitForOutput(kPatience));
    holder.Kill();
    QVERIFY(!holder.Running());
    QTRY_COMPARE_WITH_TIMEOUT(ClipboardOwner(), QByteArray("0"), kPatience);
    QCOMPARE(ClickAnswering(window_->paste_copy_button()).text, kRefused);
  }

  // A program that owns the clipboard and does not answer: nothing happens,
  // as with a clipboard that another program holds open on Windows.
  void pasteAndCopyLeavesASilentOwnerAlone() {
    Type(lower(), QStringLiteral("12"));
    Child holder(QStringLiteral(TALVOK_X11_PROBE), {"hold"});
    QVERIFY(holder.WaitForOutput(kPatience));
    const SeenBox box = ClickAnswering(window_->paste_copy_button());
    QVERIFY2(!box.shown, qPrintable(box.text));
    QCOMPARE(lower()->text(), QStringLiteral("12"));
    QCOMPARE(upper()->text(), QStringLiteral("壹拾贰元整"));
    QVERIFY(holder.Running());  // still the owner
  }

  // Paste-and-copy asks for TARGETS and takes the best text among them, in
  // the encoding the target (or, for COMPOUND_TEXT and TEXT, the type of the
  // answer) names.
  void readsTheBestTextTargetOffered_data() {
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("read");
    QTest::addColumn<QString>("text");
    const int text = static_cast<int>(PasteRead::kText);
    const int none = static_cast<int>(PasteRead::kNoText);
    const QByteArray e_acute = "caf\xc3\xa9";
    QTest::newRow("UTF8_STRING before STRING")
        << QStringList{"STRING", "UTF8_STRING"} << e_acute << text << "café";
    QTest::newRow("text/plain;charset=utf-8")
        << QStringList{"text/plain;charset=utf-8"} << QByteArray("\xe5\xa3\xb9") << text << "壹";
    QTest::newRow("text/plain in UTF-8")
        << QStringList{"text/plain"} << QByteArray("\xe5\xa3\xb9") << text << "壹";
    QTest::newRow("text/plain, not UTF-8: Latin-1")
        << QStringList{"text/plain"} << QByteArray("caf\xe9") << text << "café";
    QTest::newRow("COMPOUND_TEXT in Latin-1")
        << QStringList{"COMPOUND_TEXT"} << QByteArray("caf\xe9") << text << "café";
    QTest::newRow("COMPOUND_TEXT in GB 2312")
        << QStringList{"COMPOUND_TEXT"} << QByteArray("12\x1b$)A\xa3\xac\xd2\xbc\x1b-A.5") << text
        << "12，壹.5";
    QTest::newRow("COMPOUND_TEXT with a UTF-8 segment")
        << QStringList{"COMPOUND_TEXT"} << QByteArray("1\x1b%G\xe5\xa3\xb9\x1b%@2") << text
        << "1壹2";
    QTest::newRow("COMPOUND_TEXT in JIS X 0208: not text")
        << QStringList{"COMPOUND_TEXT"} << QByteArray("\x1b$(B\x30\x21") << none << "";
    QTest::newRow("TEXT answered as STRING")
        << QStringList{"TEXT:STRING"} << QByteArray("caf\xe9") << text << "café";
    QTest::newRow("TEXT answered as UTF8_STRING")
        << QStringList{"TEXT:UTF8_STRING"} << e_acute << text << "café";
    QTest::newRow("TEXT answered as COMPOUND_TEXT")
        << QStringList{"TEXT:COMPOUND_TEXT"} << QByteArray("\x1b$)A\xd2\xbc") << text << "壹";
    QTest::newRow("TEXT answered as an image")
        << QStringList{"TEXT:image/png"} << QByteArray("\x89PNG") << none << "";
    QTest::newRow("STRING is Latin-1") << QStringList{"STRING"} << e_acute << text << "cafÃ©";
    QTest::newRow("no text target")
        << QStringList{"image/png"} << QByteArray("\x89PNG") << none << "";
  }
  void readsTheBestTextTargetOffered() {
    QFETCH(QStringList, targets);
    QFETCH(QByteArray, bytes);
    QFETCH(int, read);
    QFETCH(QString, text);
    const auto owner = Offering(targets, bytes);
    QVERIFY(owner);
    std::u16string got = u"(untouched)";
    QCOMPARE(static_cast<int>(clipboard_->ReadText(got)), read);
    if (read == static_cast<int>(PasteRead::kText)) QCOMPARE(QString::fromStdU16String(got), text);
  }

  // An owner that offers its text only as text/plain (xclip -t text/plain):
  // Paste-and-copy takes it.
  void pasteAndCopyTakesATextPlainOnlyOwner() {
    Child xclip(QStringLiteral("xclip"), {"-i", "-selection", "clipboard", "-t", "text/plain"},
                Child::kDiscarded);
    QVERIFY(xclip.Started());
    xclip.Write(
        "12\xef\xbc\x8c"
        "345\xef\xbc\x8e"
        "67");
    xclip.CloseInput();
    QVERIFY(xclip.WaitForEnd(kPatience));
    QTRY_VERIFY_WITH_TIMEOUT(Targets().trimmed().split('\n').contains("text/plain"), kPatience);
    const SeenBox box = ClickAnswering(window_->paste_copy_button());
    QCOMPARE(box.text, QStringLiteral("复制成功！"));
    QCOMPARE(lower()->text(), QStringLiteral("12345.67"));
    QCOMPARE(Pasted(), QStringLiteral("壹万贰仟叁佰肆拾伍元陆角柒分"));
  }

  // An owner that sends its text a byte at a time, without end: the whole
  // transfer has one deadline, after which the clipboard counts as busy and
  // nothing happens.
  void pasteAndCopyGivesUpOnATricklingOwner() {
    Type(lower(), QStringLiteral("12"));
    const auto owner = Offering({"UTF8_STRING"}, "1", true);
    QVERIFY(owner);
    const SeenBox box = ClickAnswering(window_->paste_copy_button());
    QVERIFY2(!box.shown, qPrintable(box.text));
    QCOMPARE(lower()->text(), QStringLiteral("12"));
    QVERIFY(owner->Running());  // still the owner
  }

#ifdef TALVOK_FAULT_INJECTION
  // Built over the model with its fault points and run with TALVOK_FAULTS
  // naming one of Paste-and-copy's allocations (paste-clean, convert):
  // memory runs out there. The view's guard says so, and the fields and the
  // clipboard are as they were.
  void outOfMemoryDuringPasteAndCopyChangesNothing() {
    QVERIFY(CopyElsewhere("1,234.5\n"));
    const SeenBox box = ClickAnswering(window_->paste_copy_button());
    QCOMPARE(box.title, QStringLiteral("Talvok"));
    QCOMPARE(box.text, QStringLiteral("内存不足。"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(lower()->text(), QString());
    QCOMPARE(upper()->text(), QString());
    QVERIFY(!clipboard_->OwnsText());
    QCOMPARE(Pasted(), QStringLiteral("1,234.5\n"));
  }
#endif

  void aboutShowsSixLinesAndOpensTheAddressInTheBrowser() {
    UrlRecorder browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    const SeenBox box = Answering([&] { Click(window_->about_button()); },
                                  [](QMessageBox* shown) {
                                    // Tab to the address, then Enter.
                                    shown->activateWindow();
                                    QVERIFY(QTest::qWaitForWindowActive(shown, kPatience));
                                    const auto on_link = [] {
                                      auto* label =
                                          qobject_cast<QLabel*>(QApplication::focusWidget());
                                      return label && !label->selectedText().isEmpty();
                                    };
                                    for (int tabs = 0; tabs < 4 && !on_link(); ++tabs) {
                                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                                      QCoreApplication::processEvents();
                                    }
                                    QVERIFY(on_link());
                                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                                  });
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(box.title, QStringLiteral("关于..."));
    QTextDocument shown;
    shown.setHtml(box.text);
    QCOMPARE(shown.toPlainText(),
             QStringLiteral("岚溪塔沃克 v1.1.2\n\n如果您有任何意见或建议，请与我联系。\n\n"
                            "岚溪阁:https://talvok.example/\n作者邮箱:talvok@talvok.example"));
    QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://talvok.example/"))});
  }
};

}  // namespace talvok

QTEST_MAIN(talvok::ConverterWindowTest)
#include "converter_window_test.moc"
