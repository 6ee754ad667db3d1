// The X11 clipboard read directly, on a connection of its own: Qt's own
// reading waits seconds for an owner that does not answer and then reports
// no text, where the dialog must tell a busy clipboard from one without
// text. Also the question whether a clipboard manager runs.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "model/clipboard_port.h"

namespace talvok::x11 {

struct ClipboardBytes {
  PasteRead read = PasteRead::kNoText;
  std::string utf8;  // with kText: the text in UTF-8, up to its first zero
};

// Reads the text that the owner of CLIPBOARD offers. Asks for its TARGETS
// first and takes the best text target among them: UTF8_STRING,
// text/plain;charset=utf-8, text/plain (UTF-8 where it decodes so, else
// Latin-1), COMPOUND_TEXT, TEXT (each as its type names it; refused as no
// text where it cannot be decoded), STRING (Latin-1); an owner that knows no
// TARGETS is asked for UTF8_STRING, then STRING. The requests carry the
// server's time. An owner that does not answer a request within `patience`,
// or does not finish the whole transfer (increments included) within
// `whole`, makes the clipboard busy, as does a display that cannot be
// reached. More than `limit` bytes is kTooLong. kNoText when nobody owns the
// clipboard or its owner offers no text.
ClipboardBytes ReadClipboard(std::size_t limit, std::chrono::milliseconds patience,
                             std::chrono::milliseconds whole);

// Whether a clipboard manager runs on the display (it owns the selection
// CLIPBOARD_MANAGER), so that it takes the copied text when the program ends.
bool ClipboardManagerRuns();

}  // namespace talvok::x11
