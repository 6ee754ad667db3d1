"""Amounts written with digits into the Chinese financial uppercase, and back.

    >>> import talvok
    >>> talvok.to_upper("1234.56")
    '壹仟贰佰叁拾肆元伍角陆分'
    >>> talvok.read_upper("壹仟贰佰叁拾肆元伍角陆分")
    '1234.56'

A thin layer over the C library libtalvok.so.1, through ctypes: the answers
are the library's, so they are talvok-cli's. A text the rules refuse raises
TalvokError, a ValueError that names the fault, the character it stands at
and the reason in English and in Chinese.

The library is loaded as libtalvok.so.1 by the dynamic loader (its usual
search path: LD_LIBRARY_PATH, the loader's cache, /usr/lib), never from the
current directory. TALVOK_LIBRARY, when set, names the file to load instead
(an absolute path: a build tree's library, for tests).

Every function may be called from any number of threads at once: each thread
has its own result buffer, and the library keeps no state between calls.
"""

from __future__ import annotations

import ctypes
import os
import threading
from typing import TYPE_CHECKING, Optional

__all__ = [
    "TalvokError",
    "PairCheck",
    "to_upper",
    "check",
    "clean",
    "read_upper",
    "check_pair",
    "date_to_upper",
    "read_date",
    "library_version",
]

# From include/talvok/talvok.h.
_MAX_RESULT = 512
_OK, _REFUSED, _MISMATCH, _BUFFER_TOO_SMALL, _UNSUPPORTED_OPTION, _BAD_ARGUMENT = range(6)
_WRITE_RENMINBI = 0x1
_WRITE_YUAN_ROUND = 0x2
_WRITE_ZHENG_UPRIGHT = 0x4
_WRITE_TRADITIONAL = 0x8
_WRITE_NEGATIVE = 0x10
_NEGATIVE_AMOUNT = 0x1
_NEGATIVE_UPPER = 0x2
_READ_STRICT = 0x1
_ENGLISH, _CHINESE = 0, 1
_SIDES = {0: None, 1: "amount", 2: "uppercase"}


class _Result(ctypes.Structure):
    # talvok_result; its enums are ints in the C ABIs the library is built for.
    _fields_ = [
        ("status", ctypes.c_int),
        ("fault", ctypes.c_int),
        ("side", ctypes.c_int),
        ("placed", ctypes.c_int),
        ("byte", ctypes.c_size_t),
        ("character", ctypes.c_size_t),
        ("length", ctypes.c_size_t),
        ("needed", ctypes.c_size_t),
        ("amount_fen", ctypes.c_uint64),
        ("upper_fen", ctypes.c_uint64),
        ("iso_date", ctypes.c_char * 11),
        ("negative", ctypes.c_ubyte),
        ("reserved_", ctypes.c_uint64 * 24),
    ]


def _load() -> ctypes.CDLL:
    named = os.environ.get("TALVOK_LIBRARY")
    if named:
        # A relative name would be looked up from wherever the program runs.
        if not os.path.isabs(named):
            raise ImportError("TALVOK_LIBRARY must be an absolute path, not %r" % named)
        return ctypes.CDLL(named)
    # A name without a slash: only the loader's search path, never the
    # current directory.
    return ctypes.CDLL("libtalvok.so.1")


_lib = _load()

# The functions are called without argtypes: each argument is handed over
# as the exact C type already (bytes for const char*, a c_size_t for size_t,
# a Python int for unsigned and for an enum, both C ints, byref for a
# pointer), since converting every argument on each call would cost about as
# much as the call itself.
def _bind(name: str):
    function = getattr(_lib, name)
    function.restype = ctypes.c_int
    return function


# to_upper and read_upper, the calls made for every amount of a column, go
# through a handle that keeps the GIL: releasing it and taking it again costs
# more than the library's work on a short text. Threads still call them at
# once safely, the library keeping no state.
_quick = ctypes.PyDLL(_lib._name, handle=_lib._handle)

_version = _lib.talvok_version
_version.argtypes = []
_version.restype = ctypes.c_char_p
_check_amount = _bind("talvok_check_amount")
_convert = _quick.talvok_convert
_convert.restype = ctypes.c_int
_clean = _bind("talvok_clean")
_read_upper = _quick.talvok_read_upper
_read_upper.restype = ctypes.c_int
_check = _bind("talvok_check")
_date_to_upper = _bind("talvok_date_to_upper")
_date_read = _bind("talvok_date_read")
_describe = _bind("talvok_describe")
_SIZE = ctypes.c_size_t(_MAX_RESULT)  # read by every call, never written
# The lengths of short texts, made once and never written: shared by every
# thread, they spare each call setting a length of its own.
_LENGTHS = tuple(ctypes.c_size_t(n) for n in range(256))


class TalvokError(ValueError):
    """A text the rules refuse.

    str(e) is the reason in English, as talvok-cli words it; message_zh the
    same in Chinese, as the web page words it. code is the fault's number in
    talvok.h (101 a 13th digit before the point, 206 two 零 in a row...).
    index is the Python str index of the first character at fault, or None
    for a text refused as a whole (an empty one, a day the calendar lacks).
    side, for check_pair only, names the text at fault: "amount" or
    "uppercase".
    """

    def __init__(
        self,
        message: str,
        *,
        code: int,
        index: Optional[int] = None,
        message_zh: str = "",
        side: Optional[str] = None,
    ) -> None:
        super().__init__(message)
        self.code = code
        self.index = index
        self.message_zh = message_zh
        self.side = side

    def __reduce__(self):
        # Keyword-only fields: pickled as a whole (errors cross process pools).
        return (
            _rebuild_error,
            (self.args[0], self.code, self.index, self.message_zh, self.side),
        )


def _rebuild_error(message, code, index, message_zh, side):
    return TalvokError(message, code=code, index=index, message_zh=message_zh, side=side)


class PairCheck:
    """What check_pair found: both sides read, and whether they name the
    same amount. True when they do. amount_fen and upper_fen are the two
    amounts in fen (hundredths of a yuan), below zero for a '-' before the
    amount or 负 before the uppercase (-0 is 0); answer is talvok-cli
    --check's line: "ok" or "mismatch: uppercase reads 1234.50, amount is
    1234.56"."""

    __slots__ = ("matches", "amount_fen", "upper_fen", "answer")

    def __init__(self, matches: bool, amount_fen: int, upper_fen: int, answer: str) -> None:
        self.matches = matches
        self.amount_fen = amount_fen
        self.upper_fen = upper_fen
        self.answer = answer

    def __bool__(self) -> bool:
        return self.matches

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, PairCheck):
            return NotImplemented
        return (self.matches, self.amount_fen, self.upper_fen, self.answer) == (
            other.matches,
            other.amount_fen,
            other.upper_fen,
            other.answer,
        )

    __hash__ = None  # type: ignore[assignment]

    def __repr__(self) -> str:
        return "PairCheck(matches=%r, amount_fen=%r, upper_fen=%r, answer=%r)" % (
            self.matches,
            self.amount_fen,
            self.upper_fen,
            self.answer,
        )


# One result buffer, one result and the lengths handed over, per thread:
# nothing mutable is shared.
_local = threading.local()


def _new_room() -> tuple:
    out = ctypes.create_string_buffer(_MAX_RESULT)
    result = _Result()
    _local.room = (out, result, ctypes.byref(result), ctypes.c_size_t(), ctypes.c_size_t())
    _local.out = out
    return _local.room


def _not_text(value: object, name: str) -> TypeError:
    return TypeError("%s must be a str, not %s" % (name, type(value).__name__))


def _describe_in(result: _Result, language: int, out: ctypes.Array) -> str:
    length = ctypes.c_size_t()
    if _describe(ctypes.byref(result), language, out, _SIZE, ctypes.byref(length)) != _OK:
        return ""
    return out[: length.value].decode("utf-8")


def _failure(status: int, result: _Result, out: ctypes.Array) -> Exception:
    if status == _REFUSED:
        return TalvokError(
            _describe_in(result, _ENGLISH, out),
            code=result.fault,
            index=result.character if result.placed else None,
            message_zh=_describe_in(result, _CHINESE, out),
            side=_SIDES.get(result.side),
        )
    if status == _UNSUPPORTED_OPTION:
        return NotImplementedError("this libtalvok cannot write with the options given")
    return RuntimeError("libtalvok answered with status %d" % status)


def _to_upper_keywords(
    amount: str,
    *,
    renminbi: bool = False,
    yuan_round: bool = False,
    zheng_upright: bool = False,
    traditional: bool = False,
    negative: bool = False,
) -> str:
    """to_upper's signature, which help() and inspect show (through
    __wrapped__) and type checkers read; never called."""
    raise NotImplementedError


# Each keyword of to_upper and its bit.
_WRITE_KEYWORDS = {
    "renminbi": _WRITE_RENMINBI,
    "yuan_round": _WRITE_YUAN_ROUND,
    "zheng_upright": _WRITE_ZHENG_UPRIGHT,
    "traditional": _WRITE_TRADITIONAL,
    "negative": _WRITE_NEGATIVE,
}

if TYPE_CHECKING:
    to_upper = _to_upper_keywords
else:

    def to_upper(amount, **keywords):
        """The uppercase of an amount written with digits: "1234.56" gives
        壹仟贰佰叁拾肆元伍角陆分, "12." 壹拾贰元整, ".5" 零元伍角整. No tidying (see
        clean). renminbi puts 人民币 in front, yuan_round writes 圆 for 元,
        zheng_upright 正 for 整, traditional 貳 參 陸 萬 億 圓, negative accepts a
        leading '-' and writes it as 负: with every one, "-1.5" gives 人民幣負壹圓伍角正,
        as talvok-cli with the flags of the same names. Raises TalvokError for a
        text that is not an amount, NotImplementedError for an option the library
        cannot do (a libtalvok older than its options)."""
        # The keywords are taken as **keywords, not as keyword-only
        # parameters with defaults: CPython looks each default up on every
        # call, which cost about 600 instructions more a call without any.
        options = 0
        if keywords:
            for name, on in keywords.items():
                try:
                    bit = _WRITE_KEYWORDS[name]
                except KeyError:
                    raise TypeError(
                        "to_upper() got an unexpected keyword argument %r" % name
                    ) from None
                if on:
                    options |= bit
        try:
            data = amount.encode()
        except AttributeError:
            raise _not_text(amount, "amount") from None
        except UnicodeEncodeError:
            # A lone surrogate goes to the library as the bytes it would be,
            # which it refuses as not UTF-8 at its character.
            data = amount.encode("utf-8", "surrogatepass")
        try:
            out = _local.out
        except AttributeError:
            out = _new_room()[0]
        try:
            length = _LENGTHS[len(data)]
        except IndexError:
            length = ctypes.c_size_t(len(data))
        # No result asked for: the answer ends at its NUL (no answer holds one).
        # A call that fails is made again with a result, to say why.
        if _convert(data, length, options, out, _SIZE, None) == _OK:
            return out.value.decode()
        _, result, result_p, _, _ = _local.room
        status = _convert(data, length, options, out, _SIZE, result_p)
        raise _failure(status, result, out)

    to_upper.__wrapped__ = _to_upper_keywords


def check(amount: str) -> None:
    """Returns when amount is an amount written with digits (0-9 and at most
    one point, at most 12 digits before it and 2 after it, at least one
    digit); raises TalvokError naming the first fault otherwise."""
    try:
        data = amount.encode("utf-8", "surrogatepass")
    except AttributeError:
        raise _not_text(amount, "amount") from None
    try:
        out, result, result_p, length, _ = _local.room
    except AttributeError:
        out, result, result_p, length, _ = _new_room()
    length.value = len(data)
    status = _check_amount(data, length, result_p)
    if status != _OK:
        raise _failure(status, result, out)


def clean(text: str) -> str:
    """Tidies a text pasted from a spreadsheet as Paste-and-copy and
    talvok-cli --clean do: spaces go, a full-width full stop becomes '.', the
    line breaks at the end go, one currency sign (¥ or ￥) in front goes, and
    commas go only where each separates thousands. The result need not be an
    amount: check or to_upper tells."""
    try:
        data = text.encode("utf-8", "surrogatepass")
    except AttributeError:
        raise _not_text(text, "text") from None
    try:
        out, result, result_p, length, _ = _local.room
    except AttributeError:
        out, result, result_p, length, _ = _new_room()
    length.value = len(data)
    status = _clean(data, length, out, _SIZE, result_p)
    if status != _OK:
        raise _failure(status, result, out)
    return out[: result.length].decode()


def read_upper(text: str, *, strict: bool = False) -> str:
    """An uppercase amount read back into digits as talvok-cli --reverse
    prints them: "1234.56", "1.5", "0.05", "100000", "0"; 负 before the amount
    gives a '-': "负壹元伍角整" reads "-1.5". It reads as a bank takes it (the
    variants the rules allow); strict only as Talvok writes it (负 too is
    then refused).
    Raises TalvokError naming the first fault."""
    try:
        data = text.encode()
    except AttributeError:
        raise _not_text(text, "text") from None
    except UnicodeEncodeError:
        data = text.encode("utf-8", "surrogatepass")
    try:
        out = _local.out
    except AttributeError:
        out = _new_room()[0]
    try:
        length = _LENGTHS[len(data)]
    except IndexError:
        length = ctypes.c_size_t(len(data))
    options = _READ_STRICT if strict else 0
    # As to_upper: the answer alone, and a failed call made again with a result.
    if _read_upper(data, length, options, out, _SIZE, None) == _OK:
        return out.value.decode()
    _, result, result_p, _, _ = _local.room
    status = _read_upper(data, length, options, out, _SIZE, result_p)
    raise _failure(status, result, out)


def check_pair(amount: str, upper: str, *, strict: bool = False) -> PairCheck:
    """Checks a written pair, an amount with digits and its uppercase, as
    talvok-cli --check does (a '-' before the amount, 负 before the
    uppercase). Returns a PairCheck, true when both name the
    same amount; raises TalvokError (with side "amount" or "uppercase") when
    either text is refused. strict reads the uppercase as read_upper does."""
    for text, name in ((amount, "amount"), (upper, "upper")):
        if not isinstance(text, str):
            raise _not_text(text, name)
    amount_data = amount.encode("utf-8", "surrogatepass")
    upper_data = upper.encode("utf-8", "surrogatepass")
    try:
        out, result, result_p, amount_length, upper_length = _local.room
    except AttributeError:
        out, result, result_p, amount_length, upper_length = _new_room()
    amount_length.value = len(amount_data)
    upper_length.value = len(upper_data)
    status = _check(
        amount_data,
        amount_length,
        upper_data,
        upper_length,
        _READ_STRICT if strict else 0,
        out,
        _SIZE,
        result_p,
    )
    if status not in (_OK, _MISMATCH):
        raise _failure(status, result, out)
    negative = result.negative
    return PairCheck(
        status == _OK,
        -result.amount_fen if negative & _NEGATIVE_AMOUNT else result.amount_fen,
        -result.upper_fen if negative & _NEGATIVE_UPPER else result.upper_fen,
        out[: result.length].decode("utf-8"),
    )


def date_to_upper(date: str) -> str:
    """A cheque date's uppercase: "2026-01-15" gives 贰零贰陆年零壹月壹拾伍日. The
    date may be written 2026-01-15, 2026/1/15, 2026.1.15, 20260115 or
    2026年1月15日. Raises TalvokError for a text that is not a date, or a date
    the calendar does not have."""
    try:
        data = date.encode("utf-8", "surrogatepass")
    except AttributeError:
        raise _not_text(date, "date") from None
    try:
        out, result, result_p, length, _ = _local.room
    except AttributeError:
        out, result, result_p, length, _ = _new_room()
    length.value = len(data)
    status = _date_to_upper(data, length, out, _SIZE, result_p)
    if status != _OK:
        raise _failure(status, result, out)
    return out[: result.length].decode()


def read_date(text: str, *, strict: bool = False) -> str:
    """An uppercase date read back as 'YYYY-MM-DD'. It reads as a bank takes
    it; strict only as the rule writes it. Raises TalvokError naming the
    first fault."""
    try:
        data = text.encode("utf-8", "surrogatepass")
    except AttributeError:
        raise _not_text(text, "text") from None
    try:
        out, result, result_p, length, _ = _local.room
    except AttributeError:
        out, result, result_p, length, _ = _new_room()
    length.value = len(data)
    status = _date_read(data, length, _READ_STRICT if strict else 0, out, _SIZE, result_p)
    if status != _OK:
        raise _failure(status, result, out)
    return out[: result.length].decode()


def library_version() -> str:
    """The release of the loaded libtalvok, as the dialogs name it: "1.1.2"."""
    return _version().decode("ascii")
