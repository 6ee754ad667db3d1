/* Talvok as a C library: amounts written with digits into the Chinese
 * financial uppercase (1234.56 gives 壹仟贰佰叁拾肆元伍角陆分), uppercase read
 * back, written pairs checked, and cheque dates; the same answers as
 * talvok-cli gives.
 *
 * C99 and C++. Every text, in and out, is UTF-8 with an explicit length; a
 * text handed in need not end in NUL and may hold any bytes. The caller owns
 * every buffer: a result is written into `out` (with a NUL after it, which
 * the room given must include); TALVOK_MAX_RESULT bytes are always enough
 * but for talvok_clean, whose result is never longer than its text.
 * No function allocates memory, keeps state between calls or prints:
 * every function may be called from any number of threads at once.
 *
 * Each function fills a talvok_result (when one is given) and returns the
 * same status it stores there. Status and fault numbers below are fixed:
 * a later release adds numbers, never changes one. */
#ifndef TALVOK_TALVOK_H
#define TALVOK_TALVOK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(TALVOK_STATIC) || !defined(__GNUC__)
#define TALVOK_API
#else
#define TALVOK_API __attribute__((visibility("default")))
#endif

/* Room for any result of any function but talvok_clean, its NUL included:
 * the longest uppercase amount, reading, date, reason or check answer fits. */
#define TALVOK_MAX_RESULT 512

/* What a call did. */
typedef enum talvok_status {
  TALVOK_OK = 0,                 /* done; the result is in `out` */
  TALVOK_REFUSED = 1,            /* the text breaks a rule: result->fault names it and where */
  TALVOK_MISMATCH = 2,           /* talvok_check: both sides read, and name other amounts */
  TALVOK_BUFFER_TOO_SMALL = 3,   /* `out` has no room: result->needed is the size it needs */
  TALVOK_UNSUPPORTED_OPTION = 4, /* an option bit this build cannot do, or one that is unknown */
  TALVOK_BAD_ARGUMENT = 5        /* a null pointer where a text or buffer is needed */
} talvok_status;

/* Why a text is refused. 0 is no fault; 1 a text that is not UTF-8; the
 * hundreds name what was read: 100 an amount with digits, 200 an uppercase
 * amount, 300 a date. */
typedef enum talvok_fault {
  TALVOK_FAULT_NONE = 0,
  TALVOK_FAULT_INVALID_UTF8 = 1, /* at its first byte that is not UTF-8 */

  /* An amount with digits: 0-9 and at most one point, at most 12 digits
   * before it and 2 after it, and at least one digit (12. and .5 are
   * amounts; . and the empty text are not). */
  TALVOK_FAULT_AMOUNT_TOO_MANY_INTEGER_DIGITS = 101,  /* a 13th digit before the point */
  TALVOK_FAULT_AMOUNT_TOO_MANY_FRACTION_DIGITS = 102, /* a 3rd digit after the point */
  TALVOK_FAULT_AMOUNT_SECOND_POINT = 103,             /* a second point */
  TALVOK_FAULT_AMOUNT_BAD_CHARACTER = 104,            /* neither a digit nor a point */
  TALVOK_FAULT_AMOUNT_NO_DIGIT = 105,                 /* no digit at all: "." or "" */

  /* An uppercase amount, read by the rules for amounts on bills and
   * vouchers; 221-229 only when read strictly (TALVOK_READ_STRICT): what
   * the rules allow and Talvok does not write by default. */
  TALVOK_FAULT_UPPER_UNIT_WITHOUT_DIGIT = 201, /* 拾 in 拾万元整: a unit needs its digit */
  TALVOK_FAULT_UPPER_UNIT_FOR_ZERO = 202,      /* 角 in 壹元零角伍分 */
  TALVOK_FAULT_UPPER_EVERYDAY_NUMERAL = 203, /* 一 二 十 百 两 〇 ... for the financial words */
  TALVOK_FAULT_UPPER_MISSING_ZHENG = 204,    /* ends at 元 without 整 or 正 */
  TALVOK_FAULT_UPPER_ZHENG_AFTER_FEN = 205,    /* 整 or 正 after 分 */
  TALVOK_FAULT_UPPER_DOUBLE_ZERO = 206,        /* 零零 */
  TALVOK_FAULT_UPPER_NEEDLESS_ZERO = 207,      /* 零 where no zero is written */
  TALVOK_FAULT_UPPER_MISSING_ZERO = 208,       /* 零 left out where the rules require it */
  TALVOK_FAULT_UPPER_UNIT_ORDER = 209,         /* units out of order or repeated */
  TALVOK_FAULT_UPPER_EMPTY_SECTION = 210,      /* 壹亿万: a section unit after zeros */
  TALVOK_FAULT_UPPER_TOO_MANY_DIGITS = 211,    /* more than 12 integer digits */
  TALVOK_FAULT_UPPER_GAP_AFTER_PREFIX = 212,   /* a space after 人民币 */
  TALVOK_FAULT_UPPER_EMPTY = 213,              /* no amount at all */
  TALVOK_FAULT_UPPER_INCOMPLETE = 214,         /* the text stops before the amount ends */
  TALVOK_FAULT_UPPER_TWO_DIGITS = 215,         /* 壹贰 */
  TALVOK_FAULT_UPPER_MISSING_UNIT = 216,       /* a digit after 元 without 角 or 分 */
  TALVOK_FAULT_UPPER_SPACE_INSIDE = 217,       /* a space inside the amount */
  TALVOK_FAULT_UPPER_TEXT_AFTER_AMOUNT = 218,  /* more than spaces after the amount */
  TALVOK_FAULT_UPPER_MISPLACED_WORD = 219,     /* 整, 人民币 or a colon out of place */
  TALVOK_FAULT_UPPER_BAD_CHARACTER = 220,      /* no part of an uppercase amount */
  TALVOK_FAULT_UPPER_PREFIX_WRITTEN = 221,     /* strict: 人民币 before the amount */
  TALVOK_FAULT_UPPER_YUAN_VARIANT = 222,       /* strict: 圆 for 元 */
  TALVOK_FAULT_UPPER_ZHENG_VARIANT = 223,      /* strict: 正 for 整 */
  TALVOK_FAULT_UPPER_ZHENG_LEFT_OUT = 224,     /* strict: no 整 after 角 */
  TALVOK_FAULT_UPPER_ZERO_ADDED = 225,         /* strict: a 零 Talvok leaves out */
  TALVOK_FAULT_UPPER_ZERO_LEFT_OUT = 226,      /* strict: a 零 Talvok writes, left out */
  TALVOK_FAULT_UPPER_TRADITIONAL_FORM = 227,   /* strict: 貳 for 贰 and the like */
  TALVOK_FAULT_UPPER_ZERO_YUAN_LEFT_OUT = 228, /* strict: 伍角 for 零元伍角整 */
  TALVOK_FAULT_UPPER_NEGATIVE_WRITTEN = 229,   /* strict: 负 before the amount */
  TALVOK_FAULT_UPPER_NEGATIVE_ZERO = 230,      /* 负 before an amount that is zero */

  /* A cheque date: 301-307 a date that does not exist, 308-313 how any
   * date is written, 314-319 one written with digits, 320-328 an uppercase
   * one, 329-332 what a bank takes and the rule does not write (refused
   * only with TALVOK_READ_STRICT). */
  TALVOK_FAULT_DATE_NO_MONTH_ZERO = 301,
  TALVOK_FAULT_DATE_MONTH_PAST_12 = 302,
  TALVOK_FAULT_DATE_NO_DAY_ZERO = 303,
  TALVOK_FAULT_DATE_DAY_PAST_31 = 304,
  TALVOK_FAULT_DATE_DAY_PAST_30 = 305,      /* April, June, September, November */
  TALVOK_FAULT_DATE_DAY_PAST_29 = 306,      /* February */
  TALVOK_FAULT_DATE_NO_LEAP_DAY = 307,      /* 29 February of a common year */
  TALVOK_FAULT_DATE_EMPTY = 308,            /* no date at all */
  TALVOK_FAULT_DATE_YEAR_DIGITS = 309,      /* a year of other than four digits */
  TALVOK_FAULT_DATE_YEAR_STARTS_ZERO = 310, /* 0 or 零 first in the year */
  TALVOK_FAULT_DATE_SPACE_INSIDE = 311,
  TALVOK_FAULT_DATE_TEXT_AFTER_DATE = 312,
  TALVOK_FAULT_DATE_BAD_CHARACTER = 313,
  TALVOK_FAULT_DATE_MONTH_DIGITS = 314,     /* more than two digits in the month */
  TALVOK_FAULT_DATE_DAY_DIGITS = 315,       /* more than two digits in the day */
  TALVOK_FAULT_DATE_COMPACT_DIGITS = 316,   /* no separators, and not 8 digits */
  TALVOK_FAULT_DATE_MIXED_SEPARATORS = 317, /* 2026-12/17 */
  TALVOK_FAULT_DATE_MISSING_MONTH = 318,
  TALVOK_FAULT_DATE_MISSING_DAY = 319,
  TALVOK_FAULT_DATE_MISSING_NIAN = 320,     /* 年 missing */
  TALVOK_FAULT_DATE_MISSING_YUE = 321,      /* 月 missing */
  TALVOK_FAULT_DATE_MISSING_RI = 322,       /* 日 missing */
  TALVOK_FAULT_DATE_EVERYDAY_NUMERAL = 323, /* 一 二 〇 十 廿 2 ... */
  TALVOK_FAULT_DATE_YEAR_BY_UNITS = 324,    /* 拾 佰 仟 in the year */
  TALVOK_FAULT_DATE_DOUBLE_ZERO = 325,      /* 零零 */
  TALVOK_FAULT_DATE_NEEDLESS_ZERO = 326,    /* 拾零日 */
  TALVOK_FAULT_DATE_TWO_DIGITS = 327,       /* 壹贰月 */
  TALVOK_FAULT_DATE_MISPLACED_WORD = 328,   /* 拾 佰 仟 年 out of place */
  TALVOK_FAULT_DATE_ZERO_LEFT_OUT = 329,    /* strict: 壹月, 伍日, 贰拾日 */
  TALVOK_FAULT_DATE_YI_LEFT_OUT = 330,      /* strict: 拾伍日, 拾壹月 */
  TALVOK_FAULT_DATE_ZERO_ADDED = 331,       /* strict: 零柒月, 零壹拾伍日 */
  TALVOK_FAULT_DATE_TRADITIONAL_FORM = 332  /* strict: 貳 參 陸 */
} talvok_fault;

/* Which text of talvok_check a fault is in. */
typedef enum talvok_side {
  TALVOK_SIDE_NONE = 0,
  TALVOK_SIDE_AMOUNT = 1,
  TALVOK_SIDE_UPPERCASE = 2
} talvok_side;

/* Options of talvok_convert, as talvok-cli's flags of the same names: any
 * together. 0 writes as Talvok always has: 壹仟贰佰叁拾肆元伍角陆分. A bit not
 * named here answers TALVOK_UNSUPPORTED_OPTION. */
#define TALVOK_WRITE_RENMINBI 0x1u      /* 人民币 in front: 人民币壹元整 */
#define TALVOK_WRITE_YUAN_ROUND 0x2u    /* 圆 for 元: 壹圆整 */
#define TALVOK_WRITE_ZHENG_UPRIGHT 0x4u /* 正 for 整: 壹元正 */
/* The traditional characters: 貳 參 陸 萬 億 負 人民幣 for 贰 叁 陆 万 亿 负 人民币,
 * and with TALVOK_WRITE_YUAN_ROUND 圓 for 圆 */
#define TALVOK_WRITE_TRADITIONAL 0x8u
/* A '-' in front accepted and written as 负 (after 人民币): "-1.5" gives
 * 负壹元伍角整; zero has no sign ("-0" gives 零元整); "-" alone is refused
 * (TALVOK_FAULT_AMOUNT_NO_DIGIT at the sign). */
#define TALVOK_WRITE_NEGATIVE 0x10u

/* Bits of talvok_result's `negative`. */
#define TALVOK_NEGATIVE_AMOUNT 0x1u /* the amount with digits is below zero */
#define TALVOK_NEGATIVE_UPPER 0x2u  /* the uppercase amount is below zero */

/* Options of the reading functions. 0 reads as a bank takes it (the
 * variants the rules allow); TALVOK_READ_STRICT only as Talvok writes it. */
#define TALVOK_READ_STRICT 0x1u

/* Languages of talvok_describe. */
typedef enum talvok_language {
  TALVOK_ENGLISH = 0, /* talvok-cli's words: "two 零 in a row" */
  TALVOK_CHINESE = 1  /* the web page's, placed: "第4个字「零」：两个「零」连写" */
} talvok_language;

/* What a call found. Every field is set by every call that is given one. */
typedef struct talvok_result {
  talvok_status status; /* the status the call returned */
  talvok_fault fault;   /* why the text was refused; TALVOK_FAULT_NONE otherwise */
  talvok_side side;     /* talvok_check: the text the fault is in */
  int placed;           /* 1 when the fault stands at a place (below); 0 for a text
                           refused as a whole, such as an empty one */
  size_t byte;          /* the place, in bytes from the text's start (from 0) */
  size_t character;     /* the same place in characters (code points, from 0) */
  size_t length;        /* TALVOK_OK, TALVOK_MISMATCH: bytes written to `out`, NUL not counted */
  size_t needed;        /* TALVOK_BUFFER_TOO_SMALL: the size `out` needs, NUL included */
  /* talvok_check: the amounts each side names, in fen (hundredths of a
   * yuan), when it could be read. */
  uint64_t amount_fen;
  uint64_t upper_fen;
  /* Dates: YYYY-MM-DD and NUL, of a date read (even one that does not
   * exist, for the calendar's faults); empty otherwise. */
  char iso_date[11];
  /* TALVOK_NEGATIVE_* bits: which amount read is below zero (-0 is 0, and
   * 负 before zero is refused): talvok_check's two sides, talvok_read_upper's
   * uppercase, talvok_convert's amount with TALVOK_WRITE_NEGATIVE. The fen
   * above stay the magnitudes. (Added in room the fields before it left:
   * the struct's size and the other fields' places are as they were.) */
  unsigned char negative;
  /* What talvok_describe needs to word the reason; not for the caller. */
  uint64_t reserved_[24];
} talvok_result;

/* The release of the library, as the dialogs name it, without the "v":
 * TALVOK_RELEASE_* of product/version.h, dotted. */
TALVOK_API const char* talvok_version(void);

/* Checks an amount written with digits (no tidying: see talvok_clean).
 * TALVOK_OK or TALVOK_REFUSED, with the first fault and its place. */
TALVOK_API talvok_status talvok_check_amount(const char* text, size_t length,
                                             talvok_result* result);

/* Writes the uppercase of an amount into `out`: "1234.56" gives
 * 壹仟贰佰叁拾肆元伍角陆分, "12." 壹拾贰元整, ".5" 零元伍角整. `options` is a set of
 * TALVOK_WRITE_* bits: with every one, "-1.5" gives 人民幣負壹圓伍角正. */
TALVOK_API talvok_status talvok_convert(const char* text, size_t length, unsigned options,
                                        char* out, size_t size, talvok_result* result);

/* Tidies a text pasted from a spreadsheet as Paste-and-copy and
 * talvok-cli --clean do: spaces go, a full-width full stop becomes '.', the
 * line breaks at the end go, one currency sign (¥ or ￥) in front goes, and
 * commas go only where each separates thousands. Never longer than the
 * text: `length` + 1 bytes of room always do. TALVOK_OK (whether or not
 * the result is an amount) or a refusal of a text that is not UTF-8. */
TALVOK_API talvok_status talvok_clean(const char* text, size_t length, char* out, size_t size,
                                      talvok_result* result);

/* Reads an uppercase amount back into digits as talvok-cli --reverse prints
 * them: the integer part, then, when 角 or 分 is named, a point and the
 * decimals up to the last named: 1234.56, 1.5, 0.05, 100000, 0; with '-' in
 * front for 负 (or 負) before the amount: 负壹元伍角整 gives -1.5 and
 * TALVOK_NEGATIVE_UPPER in the result's `negative`. `options`: 0 or
 * TALVOK_READ_STRICT (which refuses 负 as a variant, fault 229). */
TALVOK_API talvok_status talvok_read_upper(const char* text, size_t length, unsigned options,
                                           char* out, size_t size, talvok_result* result);

/* Checks a written pair, an amount with digits and its uppercase, as
 * talvok-cli --check does, and writes its answer line into `out`: "ok",
 * "mismatch: uppercase reads 1234.50, amount is 1234.56", or "invalid: "
 * with the side, the place and the reason. A '-' before the amount and 负
 * before the uppercase make each negative; -0 is 0, and a sign that differs
 * is a mismatch: "mismatch: uppercase reads -1.50, amount is 1.50".
 * TALVOK_OK, TALVOK_MISMATCH (both amounts in the result, their signs in
 * `negative`) or TALVOK_REFUSED (side, fault and place). `options`: 0 or
 * TALVOK_READ_STRICT for the uppercase. */
TALVOK_API talvok_status talvok_check(const char* amount, size_t amount_length, const char* upper,
                                      size_t upper_length, unsigned options, char* out, size_t size,
                                      talvok_result* result);

/* Writes a cheque date's uppercase (2026-01-15 gives 贰零贰陆年零壹月壹拾伍日) from
 * 2026-01-15, 2026/1/15, 2026.1.15, 20260115 or 2026年1月15日; the result's
 * iso_date holds 2026-01-15. */
TALVOK_API talvok_status talvok_date_to_upper(const char* text, size_t length, char* out,
                                              size_t size, talvok_result* result);

/* Reads an uppercase date back and writes it as YYYY-MM-DD. `options`: 0
 * (as a bank takes it) or TALVOK_READ_STRICT (only the rule's writing). */
TALVOK_API talvok_status talvok_date_read(const char* text, size_t length, unsigned options,
                                          char* out, size_t size, talvok_result* result);

/* Words the reason for the fault in `result`, as the call that filled it
 * found it: in English as talvok-cli says it ("a second point"), in Chinese
 * as the web page does. `*length` (when `length` is not NULL) receives the
 * reason's length, or for TALVOK_BUFFER_TOO_SMALL the size `out` needs, NUL
 * included. A reason may quote the character at fault, whatever it is (a
 * NUL too). TALVOK_BAD_ARGUMENT for a result without a fault, or a language
 * not named above. */
TALVOK_API talvok_status talvok_describe(const talvok_result* result, talvok_language language,
                                         char* out, size_t size, size_t* length);

#ifdef __cplusplus
}
#endif

#endif /* TALVOK_TALVOK_H */
