# Each function of the module over the built library: its answers, its
# refusals with their fields, places counted in Python characters, and
# threads calling at once.
import os
import pickle
import subprocess
import sys
import threading

import pytest

import talvok


@pytest.mark.parametrize("amount, upper", [
    ("1234.56", "壹仟贰佰叁拾肆元伍角陆分"),
    ("12.", "壹拾贰元整"),
    (".5", "零元伍角整"),
    ("0", "零元整"),
    ("0.05", "零元零伍分"),
    ("1009", "壹仟零玖元整"),
    ("10.10", "壹拾元壹角整"),
    ("999999999999.99", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"),
])
def test_to_upper(amount, upper):
    assert talvok.to_upper(amount) == upper


# Each keyword, the option bit of talvok.h it stands for, and what it writes.
OPTIONS = [
    ("renminbi", 0x1, "12", "人民币壹拾贰元整"),
    ("yuan_round", 0x2, "12", "壹拾贰圆整"),
    ("zheng_upright", 0x4, "12", "壹拾贰元正"),
    ("traditional", 0x8, "30000", "參萬元整"),
    ("negative", 0x10, "-12", "负壹拾贰元整"),
]


@pytest.mark.parametrize("keyword, bit, amount, upper", OPTIONS)
def test_to_upper_options(keyword, bit, amount, upper, monkeypatch):
    assert talvok.to_upper(amount, **{keyword: True}) == upper
    # The keyword reaches the library as its bit.
    given = []

    def convert(text, length, options, out, size, result):
        given.append(options)
        return talvok._convert_in_library(text, length, 0, out, size, result)

    monkeypatch.setattr(talvok, "_convert_in_library", talvok._convert, raising=False)
    monkeypatch.setattr(talvok, "_convert", convert)
    talvok.to_upper("12", **{keyword: True})
    talvok.to_upper("12", **{name: True for name, _, _, _ in OPTIONS})
    assert given == [bit, 0x1F]


# text, fault, index, English reason (talvok-cli's words)
AMOUNT_REFUSALS = [
    ("1234567890123", 101, 12, "more than 12 digits before the point"),
    ("1.234", 102, 4, "more than 2 digits after the point"),
    ("1.2.3", 103, 3, "a second point"),
    ("12a", 104, 2, "a character other than a digit or a point"),
    ("-12", 104, 0, "a character other than a digit or a point"),
    ("壹2", 104, 0, "a character other than a digit or a point"),
    ("12\x003", 104, 2, "a character other than a digit or a point"),
    (".", 105, 0, "no digit in the amount"),
]


@pytest.mark.parametrize("text, code, index, reason", AMOUNT_REFUSALS)
def test_amount_refusals(text, code, index, reason):
    for function in (talvok.to_upper, talvok.check):
        with pytest.raises(talvok.TalvokError) as raised:
            function(text)
        e = raised.value
        assert (e.code, e.index, str(e), e.side) == (code, index, reason, None)
        assert isinstance(e, ValueError)
        assert e.message_zh


def test_check_accepts_amounts():
    for amount in ("0", "12.", ".5", "999999999999.99"):
        assert talvok.check(amount) is None


@pytest.mark.parametrize("text, cleaned", [
    ("¥1,234.5", "1234.5"),
    (" 12 345．6\r\n", "12345.6"),
    ("￥1,234,567.89", "1234567.89"),
    ("1234,5", "1234,5"),  # a decimal comma stays, and the amount is refused
    ("abc", "abc"),
])
def test_clean(text, cleaned):
    assert talvok.clean(text) == cleaned


@pytest.mark.parametrize("text, strict, digits", [
    ("壹仟贰佰叁拾肆元伍角陆分", False, "1234.56"),
    ("壹元伍角整", False, "1.5"),
    ("零元零伍分", False, "0.05"),
    ("壹拾万元整", False, "100000"),
    ("零元整", False, "0"),
    ("伍角", False, "0.5"),
    ("人民币：壹圆正", False, "1"),
    ("貳元整", False, "2"),
    ("　壹元整　", False, "1"),
    ("壹仟贰佰叁拾肆元伍角陆分", True, "1234.56"),
    ("人民币负壹元伍角", False, "-1.5"),
    ("負壹元整", False, "-1"),
])
def test_read_upper(text, strict, digits):
    assert talvok.read_upper(text, strict=strict) == digits


@pytest.mark.parametrize("text, strict, code, index, reason", [
    ("壹元零角伍分", False, 202, 3, "角 is not written when it is 0"),
    ("壹元", False, 204, 2, "整 missing after 元"),
    ("壹元整x", False, 218, 3, "text after the end of the amount"),
    ("壹圆整", True, 222, 1, "圆 where 元 is written"),
    ("貳元整", True, 227, 0, "貳 where 贰 is written"),
    ("伍角", True, 228, 0, "零元 left out"),
    ("人民币壹元整", True, 221, 0, "人民币 before the amount"),
    ("负壹元整", True, 229, 0, "负 before the amount"),
    ("负零元整", False, 230, 0, "负 before a zero amount"),
])
def test_read_upper_refusals(text, strict, code, index, reason):
    with pytest.raises(talvok.TalvokError) as raised:
        talvok.read_upper(text, strict=strict)
    assert (raised.value.code, raised.value.index, str(raised.value)) == (code, index, reason)


def test_a_text_refused_as_a_whole_has_no_index():
    with pytest.raises(talvok.TalvokError) as raised:
        talvok.read_upper("")
    assert (raised.value.code, raised.value.index, str(raised.value)) == (213, None, "no amount")


def test_chinese_reason_names_the_character():
    with pytest.raises(talvok.TalvokError) as raised:
        talvok.read_upper("壹元零零伍分")
    assert raised.value.code == 206
    assert raised.value.message_zh.startswith("第4个字「零」")


# The index is a Python str index: characters, not UTF-8 bytes nor UTF-16
# units. A character outside the BMP is one of them.
@pytest.mark.parametrize("function, text, code, index", [
    (talvok.to_upper, "12😀", 104, 2),
    (talvok.read_upper, "壹元整😀", 218, 3),
    (talvok.read_upper, "壹元整 𠀀", 218, 4),
    (talvok.date_to_upper, "2026年1月15日😀", 312, 10),
    # A lone surrogate is not UTF-8: refused at its own place, after a
    # character that is four bytes in UTF-8 and two units in UTF-16.
    (talvok.clean, "😀\ud800", 1, 1),
    (talvok.clean, "1𠀀2😀3\udfff", 1, 5),
    (talvok.to_upper, "\udc00", 1, 0),
])
def test_index_counts_python_characters(function, text, code, index):
    with pytest.raises(talvok.TalvokError) as raised:
        function(text)
    assert (raised.value.code, raised.value.index) == (code, index)
    assert text[raised.value.index] == text[index]


@pytest.mark.parametrize("amount, upper, strict, matches, answer", [
    ("1234.56", "壹仟贰佰叁拾肆元伍角陆分", False, True, "ok"),
    ("1234.56", "壹仟贰佰叁拾肆元伍角整", False, False,
     "mismatch: uppercase reads 1234.50, amount is 1234.56"),
    ("1", "壹圆整", False, True, "ok"),
    ("-1", "负壹元整", False, True, "ok"),
    ("-0", "零元整", False, True, "ok"),
    ("-1", "壹元整", False, False, "mismatch: uppercase reads 1.00, amount is -1.00"),
])
def test_check_pair(amount, upper, strict, matches, answer):
    found = talvok.check_pair(amount, upper, strict=strict)
    assert (bool(found), found.matches, found.answer) == (matches, matches, answer)


def test_check_pair_gives_both_amounts_in_fen():
    found = talvok.check_pair("1234.56", "壹仟贰佰叁拾肆元伍角整")
    assert (found.amount_fen, found.upper_fen) == (123456, 123450)


@pytest.mark.parametrize("amount, upper, strict, side, code, index", [
    ("12", "壹拾贰元", False, "uppercase", 204, 4),
    ("1.2.3", "壹元整", False, "amount", 103, 3),
    ("1", "壹圆整", True, "uppercase", 222, 1),
    ("12", "壹拾贰元整😀", False, "uppercase", 218, 5),
])
def test_check_pair_refusals(amount, upper, strict, side, code, index):
    with pytest.raises(talvok.TalvokError) as raised:
        talvok.check_pair(amount, upper, strict=strict)
    assert (raised.value.side, raised.value.code, raised.value.index) == (side, code, index)


@pytest.mark.parametrize("date, upper", [
    ("2026-01-15", "贰零贰陆年零壹月壹拾伍日"),
    ("2026/1/5", "贰零贰陆年零壹月零伍日"),
    ("20261020", "贰零贰陆年零壹拾月零贰拾日"),
    ("2024年2月29日", "贰零贰肆年零贰月贰拾玖日"),
])
def test_date_to_upper(date, upper):
    assert talvok.date_to_upper(date) == upper


@pytest.mark.parametrize("text, strict, iso, code, index", [
    ("贰零贰陆年零壹月壹拾伍日", True, "2026-01-15", None, None),
    ("贰零贰陆年壹月伍日", False, "2026-01-05", None, None),
    ("贰零贰陆年壹月壹拾伍日", True, None, 329, 5),
    ("二〇二六年一月一日", False, None, 323, 0),
    ("贰零贰陆年零贰月叁拾日", False, None, 306, None),
])
def test_read_date(text, strict, iso, code, index):
    if code is None:
        assert talvok.read_date(text, strict=strict) == iso
        return
    with pytest.raises(talvok.TalvokError) as raised:
        talvok.read_date(text, strict=strict)
    assert raised.value.code == code
    if index is not None:
        assert raised.value.index == index


def test_date_refusals():
    with pytest.raises(talvok.TalvokError) as raised:
        talvok.date_to_upper("2026-02-29")
    assert (raised.value.code, str(raised.value)) == (307, "2026 has no 29 February")
    assert raised.value.message_zh == "2026年没有2月29日"
    with pytest.raises(talvok.TalvokError) as raised:
        talvok.date_to_upper("2026-12/17")
    assert (raised.value.code, raised.value.index) == (317, 7)
    assert raised.value.message_zh == "第8个字「/」：前后分隔符不同"


def test_only_str_is_taken():
    for wrong in (1234.56, b"12", None):
        with pytest.raises(TypeError):
            talvok.to_upper(wrong)


def test_an_error_survives_pickling():
    with pytest.raises(talvok.TalvokError) as raised:
        talvok.check_pair("1", "壹元")
    e = pickle.loads(pickle.dumps(raised.value))
    assert (str(e), e.code, e.index, e.message_zh, e.side) == (
        str(raised.value), 204, 2, raised.value.message_zh, "uppercase")


def test_library_version_is_dotted():
    assert all(part.isdigit() for part in talvok.library_version().split("."))


def test_threads_calling_at_once_get_their_own_answers():
    calls = [(talvok.to_upper, "%d.%02d" % (n * 7919, n % 100)) for n in range(300)]
    calls += [(talvok.read_upper, talvok.to_upper(str(n * 104729))) for n in range(300)]
    calls += [(talvok.to_upper, "1." + "2" * (n % 5)) for n in range(100)]  # refusals too
    calls += [(talvok.date_to_upper, "2024-%d-%d" % (1 + n % 12, 1 + n % 28)) for n in range(100)]

    def outcome(function, text):
        try:
            return function(text)
        except talvok.TalvokError as e:
            return (e.code, e.index, str(e), e.message_zh)

    expected = [outcome(f, t) for f, t in calls]
    start = threading.Barrier(8)
    wrong = []

    def work(shift):
        start.wait()
        for round_ in range(5):
            for i in range(len(calls)):
                k = (i * (shift + 1) + round_) % len(calls)
                if outcome(*calls[k]) != expected[k]:
                    wrong.append(calls[k][1])

    threads = [threading.Thread(target=work, args=(n,)) for n in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert wrong == []


def test_library_is_never_taken_from_the_current_directory(tmp_path):
    # A file named libtalvok.so.1 where the program runs, and no
    # TALVOK_LIBRARY: the loader's search path decides, the file is not read.
    (tmp_path / "libtalvok.so.1").write_bytes(b"not a library")
    env = {k: v for k, v in os.environ.items() if k not in ("TALVOK_LIBRARY", "LD_LIBRARY_PATH")}
    env["PYTHONPATH"] = os.path.dirname(os.path.dirname(talvok.__file__))
    run = subprocess.run([sys.executable, "-c", "import talvok"], cwd=str(tmp_path), env=env,
                         stderr=subprocess.PIPE, check=False)
    if run.returncode != 0:  # no libtalvok installed here: not found, not the bogus file
        assert b"libtalvok.so.1: cannot open shared object file" in run.stderr, run.stderr
    # A relative TALVOK_LIBRARY is refused rather than looked up from there.
    env["TALVOK_LIBRARY"] = "libtalvok.so.1"
    run = subprocess.run([sys.executable, "-c", "import talvok"], cwd=str(tmp_path), env=env,
                         stderr=subprocess.PIPE, check=False)
    assert b"TALVOK_LIBRARY must be an absolute path" in run.stderr
