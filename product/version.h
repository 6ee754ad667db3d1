// Version numbers and the maker's texts, in one place for talvok.rc, the
// program's code and the build (CMakeLists.txt reads the four version
// numbers). Each text comes as a narrow UTF-8 literal (TALVOK_*, for the
// resource script, which is compiled with code page 65001) and as a wide
// literal (TALVOK_*_W, for C++). The texts are spelt from the numbers.
#ifndef TALVOK_RES_VERSION_H
#define TALVOK_RES_VERSION_H

// The file and product version of the executable.
#define TALVOK_VERSION_MAJOR 1
#define TALVOK_VERSION_MINOR 0
#define TALVOK_VERSION_PATCH 0
#define TALVOK_VERSION_BUILD 2

// The release as the converter dialog's caption and the About message name
// it ("v1.1.2").
#define TALVOK_RELEASE_MAJOR 1
#define TALVOK_RELEASE_MINOR 1
#define TALVOK_RELEASE_PATCH 2

// Numbers spelt as text with dots between them; the outer macros expand
// their arguments first, so they take the names above.
#define TALVOK_DOTTED2_(a, b) #a "." #b
#define TALVOK_DOTTED2(a, b) TALVOK_DOTTED2_(a, b)
#define TALVOK_DOTTED3_(a, b, c) #a "." #b "." #c
#define TALVOK_DOTTED3(a, b, c) TALVOK_DOTTED3_(a, b, c)
#define TALVOK_DOTTED4_(a, b, c, d) #a "." #b "." #c "." #d
#define TALVOK_DOTTED4(a, b, c, d) TALVOK_DOTTED4_(a, b, c, d)

// For FILEVERSION and PRODUCTVERSION, which take four comma-separated numbers.
#define TALVOK_VERSION_NUMBERS \
  TALVOK_VERSION_MAJOR, TALVOK_VERSION_MINOR, TALVOK_VERSION_PATCH, TALVOK_VERSION_BUILD
// "1.0.0.2"
#define TALVOK_VERSION_TEXT                                                        \
  TALVOK_DOTTED4(TALVOK_VERSION_MAJOR, TALVOK_VERSION_MINOR, TALVOK_VERSION_PATCH, \
                 TALVOK_VERSION_BUILD)
// "1.0", as the About dialog shows the version
#define TALVOK_VERSION_SHORT_TEXT TALVOK_DOTTED2(TALVOK_VERSION_MAJOR, TALVOK_VERSION_MINOR)
// "v1.1.2"
#define TALVOK_RELEASE_TEXT \
  "v" TALVOK_DOTTED3(TALVOK_RELEASE_MAJOR, TALVOK_RELEASE_MINOR, TALVOK_RELEASE_PATCH)

#define TALVOK_COPYRIGHT "版权所有 (C) 2026 岚溪阁"
#define TALVOK_HOME_PAGE "https://talvok.example/"
#define TALVOK_MAIL "talvok@talvok.example"

#define TALVOK_WIDEN_(s) L##s
#define TALVOK_WIDEN(s) TALVOK_WIDEN_(s)
#define TALVOK_VERSION_TEXT_W TALVOK_WIDEN(TALVOK_VERSION_TEXT)
#define TALVOK_RELEASE_TEXT_W TALVOK_WIDEN(TALVOK_RELEASE_TEXT)
#define TALVOK_COPYRIGHT_W TALVOK_WIDEN(TALVOK_COPYRIGHT)
#define TALVOK_HOME_PAGE_W TALVOK_WIDEN(TALVOK_HOME_PAGE)
#define TALVOK_MAIL_W TALVOK_WIDEN(TALVOK_MAIL)

#endif  // TALVOK_RES_VERSION_H
