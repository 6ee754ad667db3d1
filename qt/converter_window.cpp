#include "qt/converter_window.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>
#include <QValidator>
#include <new>
#include <utility>

#include "core/amount_rules.h"
#include "core/upper_conversion.h"
#include "model/dialog_labels.h"

// The icon's images are compiled into the view's library (talvok.qrc).
static void InitResources() { Q_INIT_RESOURCE(talvok); }

namespace talvok {

namespace {

QString Q(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<int>(text.size()));
}

std::u16string U16(const QString& text) { return text.toStdU16String(); }

// Refuses an edit of the lowercase field before it reaches the field, so the
// text, the caret and the selection stay as they were, and the field's undo
// with them. The model judges. Only a judge: Qt asks it outside edits too
// (setText, hasAcceptableInput); a refused edit is told to the model from
// the field's inputRejected.
class LowerValidator : public QValidator {
 public:
  using QValidator::QValidator;

  State validate(QString& input, int&) const override {
    return ConverterModel::AcceptsLower(U16(input)) ? Acceptable : Invalid;
  }
};

// A field wide enough to show `text` whole in its font.
void FitWidth(QLineEdit* field, std::u16string_view text) {
  const QFontMetrics metrics(field->font());
  const int frame = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, field);
  // The text margins of a line edit, plus a character's room for the caret.
  const int slack = 2 * frame + 4 + metrics.averageCharWidth();
  field->setMinimumWidth(metrics.horizontalAdvance(Q(text)) + slack);
}

// A message box with one button, 确定, and no icon unless asked for.
void ShowMessageBox(QWidget* owner, const QString& caption, const QString& text,
                    Qt::TextFormat format = Qt::PlainText,
                    QMessageBox::Icon icon = QMessageBox::NoIcon) {
  QMessageBox box(icon, caption, text, QMessageBox::NoButton, owner);
  box.setTextFormat(format);
  if (format == Qt::RichText) {
    // The address opens in the desktop's browser, by mouse or keyboard.
    box.setTextInteractionFlags(Qt::TextBrowserInteraction);
  }
  QPushButton* ok = box.addButton(Q(labels::kOk), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  // Wide enough for its caption beside the title bar's icon and buttons: a
  // box as narrow as 复制成功！ has its caption cut to nothing, whether a
  // window manager or Qt itself (on Wayland) draws the title bar. Qt's own
  // title bar centres the caption over the whole width and keeps three
  // buttons at the right, so that room is kept on both sides.
  QFont title_font = box.font();
  title_font.setBold(true);
  const QFontMetrics title(title_font);
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(title.horizontalAdvance(caption) + 10 * title.height(), 0,
                                  QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  box.exec();
}

// The About message with its address as a link.
QString AboutHtml() {
  const QString text = Q(TextOf(Notice::kAbout).text).trimmed();
  const QString address = Q(HomePageAddress());
  QString html;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0) html += QStringLiteral("<br>");
    const int at = lines[i].indexOf(address);
    if (at < 0) {
      html += lines[i].toHtmlEscaped();
      continue;
    }
    html += lines[i].left(at).toHtmlEscaped();
    html += QStringLiteral("<a href=\"%1\">%1</a>").arg(address.toHtmlEscaped());
    html += lines[i].mid(at + address.size()).toHtmlEscaped();
  }
  return html;
}

}  // namespace

ConverterWindow::ConverterWindow(ClipboardPort& clipboard, QWidget* parent)
    : QDialog(parent), model_(*this, clipboard) {
  // A caption and a close box: no help button, no minimise or maximise.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(Q(DialogCaption()));
  // The program's icon, in the sizes of its Windows icon.
  InitResources();
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 256}) {
    icon.addFile(QStringLiteral(":/icons/talvok-%1.png").arg(size), QSize(size, size));
  }
  setWindowIcon(icon);

  auto* group = new QGroupBox(Q(labels::kAmountGroup), this);
  auto* lower_label = new QLabel(Q(labels::kLowerField), group);
  auto* upper_label = new QLabel(Q(labels::kUpperField), group);
  lower_ = new QLineEdit(group);
  upper_ = new QLineEdit(group);
  paste_copy_ = new QPushButton(Q(labels::kPasteAndCopy), group);
  about_ = new QPushButton(Q(labels::kAbout), this);
  copy_ = new QPushButton(Q(labels::kCopy), this);
  exit_ = new QPushButton(Q(labels::kExit), this);
  lower_label->setBuddy(lower_);
  upper_label->setBuddy(upper_);
  // Wide enough for the longest amount and its uppercase, the longest there is.
  FitWidth(lower_, kLongestAmount);
  FitWidth(upper_, ConvertAmountToUpper(kLongestAmount));
  lower_->setValidator(new LowerValidator(lower_));

  auto* fields = new QGridLayout(group);
  fields->addWidget(lower_label, 0, 0);
  fields->addWidget(lower_, 0, 1);
  fields->addWidget(paste_copy_, 0, 2);
  fields->addWidget(upper_label, 1, 0);
  fields->addWidget(upper_, 1, 1, 1, 2);
  fields->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(about_);
  buttons->addStretch(1);
  buttons->addWidget(copy_);
  buttons->addWidget(exit_);

  auto* window = new QVBoxLayout(this);
  window->addWidget(group);
  window->addLayout(buttons);
  // The size the layouts give it, and no other.
  window->setSizeConstraint(QLayout::SetFixedSize);

  // Enter copies; a focused button takes Enter for itself, as on Windows.
  copy_->setDefault(true);
  setTabOrder(exit_, lower_);
  setTabOrder(lower_, upper_);
  setTabOrder(upper_, copy_);
  setTabOrder(copy_, paste_copy_);
  setTabOrder(paste_copy_, about_);

  connect(lower_, &QLineEdit::textChanged, this,
          [this] { Guarded([this] { model_.LowerEdited(); }); });
  connect(lower_, &QLineEdit::inputRejected, this,
          [this] { Guarded([this] { model_.LowerEditRefused(); }); });
  connect(copy_, &QPushButton::clicked, this, [this] { Guarded([this] { model_.Copy(); }); });
  connect(paste_copy_, &QPushButton::clicked, this,
          [this] { Guarded([this] { model_.PasteAndCopy(); }); });
  connect(about_, &QPushButton::clicked, this, [this] { Guarded([this] { model_.About(); }); });
  connect(exit_, &QPushButton::clicked, this, &QDialog::reject);
}

void ConverterWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  exit_->setFocus(Qt::OtherFocusReason);
}

template <class Action>
void ConverterWindow::Guarded(Action action) {
  // No exception may cross Qt's event loop.
  try {
    action();
  } catch (const std::bad_alloc&) {
    ShowMessageBox(this, Q(kProgramName), Q(ExceptionText(true)), Qt::PlainText,
                   QMessageBox::Critical);
  } catch (...) {
    ShowMessageBox(this, Q(kProgramName), Q(ExceptionText(false)), Qt::PlainText,
                   QMessageBox::Critical);
  }
}

bool ConverterWindow::ReadFields(std::u16string& lower, std::u16string& upper) {
  lower = U16(lower_->text());
  upper = U16(upper_->text());
  return true;
}

bool ConverterWindow::ShowFields(const std::u16string& lower, const std::u16string& upper) {
  // Like the Windows dialog's data exchange: a field that shows its text
  // already keeps its caret and undo, and writing the lowercase field raises
  // no change of its own.
  const QString new_lower = Q(lower);
  if (lower_->text() != new_lower) {
    const QSignalBlocker quiet(lower_);
    lower_->setText(new_lower);
  }
  const QString new_upper = Q(upper);
  if (upper_->text() != new_upper) upper_->setText(new_upper);
  return true;
}

std::size_t ConverterWindow::LowerCaret() {
  return static_cast<std::size_t>(lower_->cursorPosition());
}

void ConverterWindow::SelectLower(FieldRange range) {
  lower_->setSelection(static_cast<int>(range.start), static_cast<int>(range.end - range.start));
}

void ConverterWindow::Show(Notice notice) {
  const NoticeText words = TextOf(notice);
  const QString caption =
      Q(words.caption.empty() ? std::u16string_view(kProgramName) : words.caption);
  if (notice == Notice::kAbout) {
    ShowMessageBox(this, caption, AboutHtml(), Qt::RichText);
  } else {
    ShowMessageBox(this, caption, Q(words.text));
  }
}

}  // namespace talvok
