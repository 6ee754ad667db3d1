// The desktop's clipboard as the converter model uses it. Copy offers the
// text as UTF-8 (text/plain;charset=utf-8, UTF8_STRING) and in the older
// forms Qt offers; Paste-and-copy reads whatever text another program
// offers, and an owner that does not answer soon counts as busy.
#pragma once

#include <QString>
#include <chrono>

#include "model/converter_model.h"

class QClipboard;

namespace talvok {

class X11Clipboard : public ClipboardPort {
 public:
  // How long another program may take to answer before its clipboard
  // counts as busy: long enough for a loaded desktop, short enough that
  // the button does not seem to hang.
  static constexpr std::chrono::milliseconds kPatience{1500};

  explicit X11Clipboard(QClipboard* clipboard) : clipboard_(clipboard) {}

  PasteRead ReadText(std::u16string& text) override;
  CopyOutcome WriteText(const std::u16string& text) override;

  // Whether the text on the clipboard is the one this program placed there.
  bool OwnsText() const;
  // That text, when OwnsText().
  QString OwnText() const;

 private:
  QClipboard* clipboard_;
};

}  // namespace talvok
