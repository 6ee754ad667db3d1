// The yardstick for talvok's start-up and memory: the barest Qt dialog that
// does the same kind of work, one line edit in a QDialog, started the same way.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("bare"));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLineEdit(&dialog));
  return dialog.exec();
}
