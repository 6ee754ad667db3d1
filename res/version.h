// Version numbers and the maker's texts, in one place for talvok.rc and the
// program's code. Each text comes as a narrow UTF-8 literal (TALVOK_*, for the
// resource script, which is compiled with code page 65001) and as a wide literal
// (TALVOK_*_W, for C++).
#ifndef TALVOK_RES_VERSION_H
#define TALVOK_RES_VERSION_H

#define TALVOK_VERSION_MAJOR 1
#define TALVOK_VERSION_MINOR 0
#define TALVOK_VERSION_PATCH 0
#define TALVOK_VERSION_BUILD 2
// For FILEVERSION and PRODUCTVERSION, which take four comma-separated numbers.
#define TALVOK_VERSION_NUMBERS 1, 0, 0, 2
#define TALVOK_VERSION_TEXT "1.0.0.2"

#define TALVOK_COPYRIGHT "版权所有 (C) 2026 岚溪阁"
#define TALVOK_HOME_PAGE "https://talvok.example/"
#define TALVOK_MAIL "talvok@talvok.example"

#define TALVOK_WIDEN_(s) L##s
#define TALVOK_WIDEN(s) TALVOK_WIDEN_(s)
#define TALVOK_VERSION_TEXT_W TALVOK_WIDEN(TALVOK_VERSION_TEXT)
#define TALVOK_COPYRIGHT_W TALVOK_WIDEN(TALVOK_COPYRIGHT)
#define TALVOK_HOME_PAGE_W TALVOK_WIDEN(TALVOK_HOME_PAGE)
#define TALVOK_MAIL_W TALVOK_WIDEN(TALVOK_MAIL)

#endif  // TALVOK_RES_VERSION_H
