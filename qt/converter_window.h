// The converter dialog on Linux desktops: the converter model's view in Qt
// Widgets. The same fields, buttons, texts and tab order as Talvok.exe's
// dialog, laid out by Qt's layouts from the font's metrics.
#pragma once

#include <QDialog>
#include <string>

#include "model/converter_model.h"

class QLineEdit;
class QPushButton;

namespace talvok {

// The caption of the messages that have none of their own.
inline constexpr char16_t kProgramName[] = u"Talvok";

class ConverterWindow : public QDialog, private ConverterView {
 public:
  // `clipboard` outlives the window.
  explicit ConverterWindow(ClipboardPort& clipboard, QWidget* parent = nullptr);

  QLineEdit* lower_field() const { return lower_; }
  QLineEdit* upper_field() const { return upper_; }
  QPushButton* copy_button() const { return copy_; }
  QPushButton* paste_copy_button() const { return paste_copy_; }
  QPushButton* about_button() const { return about_; }
  QPushButton* exit_button() const { return exit_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Runs one of the model's actions; memory that runs out stops it with a
  // message, as everywhere else in the program.
  template <class Action>
  void Guarded(Action action);

  // The model's view of the window.
  bool ReadFields(std::u16string& lower, std::u16string& upper) override;
  bool ShowFields(const std::u16string& lower, const std::u16string& upper) override;
  std::size_t LowerCaret() override;
  void SelectLower(FieldRange range) override;
  void Show(Notice notice) override;

  ConverterModel model_;
  QLineEdit* lower_;
  QLineEdit* upper_;
  QPushButton* copy_;
  QPushButton* paste_copy_;
  QPushButton* about_;
  QPushButton* exit_;
};

}  // namespace talvok
