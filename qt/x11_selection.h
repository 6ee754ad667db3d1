// The X11 clipboard read directly, on a connection of its own: Qt's own
// reading waits seconds for an owner that does not answer and then reports
// no text, where the dialog must tell a busy clipboard from one without
// text. Also the question whether a clipboard manager runs.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "model/converter_model.h"

namespace talvok::x11 {

struct ClipboardBytes {
  PasteRead read = PasteRead::kNoText;
  std::string bytes;    // with kText: the text, up to its first zero byte
  bool latin1 = false;  // the owner offered only STRING; otherwise UTF-8
};

// Reads the text that the owner of CLIPBOARD offers, as UTF-8 (UTF8_STRING,
// then text/plain;charset=utf-8) or else as Latin-1 (STRING), also when it
// comes in increments. An owner that does not answer a request or send an
// increment within `patience` makes the clipboard busy, as does a display
// that cannot be reached. A text of more than `limit` bytes is kTooLong.
// kNoText when nobody owns the clipboard or its owner offers no text.
ClipboardBytes ReadClipboard(std::size_t limit, std::chrono::milliseconds patience);

// Whether a clipboard manager runs on the display (it owns the selection
// CLIPBOARD_MANAGER), so that it takes the copied text when the program ends.
bool ClipboardManagerRuns();

}  // namespace talvok::x11
