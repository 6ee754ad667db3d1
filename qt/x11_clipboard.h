// The desktop's clipboard as the converter model uses it. On X11, Copy
// makes the program the owner of CLIPBOARD through its own connection and
// thread, with the same answers as the keeper that serves the text after
// the program has ended (x11_text_owner.h); Paste-and-copy reads whatever
// text another program offers, and an owner that does not answer soon
// counts as busy. Elsewhere (Wayland) Qt's clipboard serves.
#pragma once

#include <QString>
#include <chrono>
#include <memory>

#include "model/clipboard_port.h"

class QClipboard;

namespace talvok {

class X11Clipboard : public ClipboardPort {
 public:
  // How long another program may take to answer before its clipboard
  // counts as busy: long enough for a loaded desktop, short enough that
  // the button does not seem to hang.
  static constexpr std::chrono::milliseconds kPatience{1500};
  // How long a whole transfer may take, however the owner sends it: an
  // owner that trickles its text cannot hold the dialog longer.
  static constexpr std::chrono::milliseconds kTransferLimit{10000};

  explicit X11Clipboard(QClipboard* clipboard);
  ~X11Clipboard() override;

  PasteRead ReadText(std::u16string& text) override;
  CopyOutcome WriteText(const std::u16string& text) override;

  // Whether the text on the X11 clipboard is the one this program placed
  // there.
  bool OwnsText() const;
  // That text, when OwnsText().
  QString OwnText() const;
  // Asks the clipboard manager to keep the text once the program has
  // ended; true when it said it has, within `patience`.
  bool SaveToManager(std::chrono::milliseconds patience);

 private:
  class Owner;
  QClipboard* clipboard_;
  std::unique_ptr<Owner> owner_;
};

}  // namespace talvok
