// A field to type into for the Fcitx 5 add-on's real run: a Qt 5 window with
// two QLineEdits, the first focused at the start and the second the field;
// the field's text goes to standard output, a line each time it changes, so
// the test reads back what the input method committed. The test moves the
// focus to the field with Tab once fcitx5 knows the window: a focus change
// inside a window reaches fcitx5 whenever its input context was made.
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace {
void Say(const char* what, const QString& text) {
  std::printf("%s: %s\n", what, text.toUtf8().constData());
  std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("talvok-fcitx5-field");
  window.setMinimumWidth(400);
  auto* layout = new QVBoxLayout(&window);
  auto* first = new QLineEdit(&window);
  auto* field = new QLineEdit(&window);
  layout->addWidget(first);
  layout->addWidget(field);
  QObject::connect(field, &QLineEdit::textChanged, [](const QString& text) { Say("text", text); });
  QObject::connect(&app, &QApplication::focusChanged, [field](QWidget*, QWidget* now) {
    if (now == field) Say("focus", "field");
  });
  window.show();
  first->setFocus();
  return app.exec();
}
