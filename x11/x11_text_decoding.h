// The bytes of an X11 selection as text, in UTF-8: by the encoding its target
// or its type names. Free of Qt and of xcb, so that tests feed it bytes
// without an X server.
#pragma once

#include <string>
#include <string_view>

namespace talvok::x11 {

// How the bytes of a selection are read.
enum class TextEncoding {
  kUtf8,            // UTF8_STRING, text/plain;charset=utf-8: as they are
  kUtf8ElseLatin1,  // text/plain, which names no character set
  kLatin1,          // STRING
  kCompoundText,    // COMPOUND_TEXT
};

// `bytes` in `encoding` into `utf8`, which they replace. False for bytes that
// cannot be decoded (only COMPOUND_TEXT can fail); `utf8` then holds what was
// decoded before the fault. UTF-8 is not checked: an owner that names it is
// taken at its word.
bool DecodeSelectionText(std::string bytes, TextEncoding encoding, std::string& utf8);

// COMPOUND_TEXT in UTF-8: ASCII, Latin-1, GB 2312 and UTF-8 segments; false
// for any other character set or control.
bool DecodeCompoundText(std::string_view text, std::string& utf8);

}  // namespace talvok::x11
