# The tables the web stage runs through the page's module
# (tests/web/wasm_test.js), run through the Python module and through
# talvok-cli: every answer line and every refusal's message (its character
# and its reason) must be the same.
import calendar
import math
import re
import subprocess

import talvok


class Random:
    # wasm_test.js's generator, double arithmetic included, so that the
    # tables hold the same lines.
    def __init__(self, seed):
        self.seed = float(seed)

    def __call__(self, n):
        self.seed = math.fmod(self.seed * 1103515245.0 + 12345.0, 2147483648.0)
        return int(self.seed) % n


def answer(function, text):
    try:
        return function(text), None
    except talvok.TalvokError as e:
        return "", e


def amount_lines():
    lines = dict.fromkeys(
        ["", "0", "0.0", "0.00", ".", ".5", "1.", "1.234", "00012", "1234567890123",
         "999999999999.99", "abc", "１２", "1,234", " 12", "12 ", "-1", "1e3", "人民币壹元整",
         "壹元整 ", "　壹元整　", "壹元正", "壹圆整", "貳元整", "壹元伍角", "伍分", "零伍分"])
    random = Random(20261217)
    for i in range(2001):
        lines[str(i)] = None
        lines["%d.%d" % (i, i % 10)] = None
        lines["%d.0%d" % (i, i % 10)] = None
    for _ in range(3000):
        digits = str(1 + random(9))
        for _ in range(random(12)):
            digits += str(random(10)) if random(3) else "0"
        places = random(3)
        if places:
            digits += "." + str(random(10))
            if places > 1:
                digits += str(random(10))
        lines[digits] = None
    # Each amount's uppercase text, and that text broken in one place.
    swaps = ["零", "一", "贰", "貳", "圆", "正", "整", "万", "亿", "人民币", " ", "x"]
    for amount in list(lines):
        upper, _ = answer(talvok.to_upper, amount)
        if not upper:
            continue
        lines[upper] = None
        if random(4):
            continue
        at = random(len(upper))
        lines[upper[:at] + upper[at + 1:]] = None
        lines[upper[:at] + upper[at] + upper[at:]] = None
        lines[upper[:at] + swaps[random(len(swaps))] + upper[at + 1:]] = None
        if at + 1 < len(upper):
            lines[upper[:at] + upper[at + 1] + upper[at] + upper[at + 2:]] = None
    return [line for line in lines if "\n" not in line]


def date_lines():
    lines = dict.fromkeys(
        ["", " ", "2026-02-29", "1900-02-29", "2026-13-01", "2026-00-10", "2026-01-00",
         "2026-04-31", "2026-01-32", "2026-02-30", "0999-01-01", "10000-01-01", "999-1-1",
         "2026-12/17", "2026-1", "2026-1-", "2026--17", "2026", "2026年", "2026年12月",
         "2026年12月17", "2026年12-17", "202612", "202612170", "2026-001-01", "2026-01-015",
         "2026- 1-1", " 2026-1-5 ", "　2026-1-5　", "2026-01-15abc", "二〇二六-1-1",
         "２０２６-01-01", "2026－01－01", "x2026-01-01", "2026/02/29", "20260229",
         "2026年2月29日", "2024年2月30日"])
    random = Random(20260115)
    swaps = ["0", "1", "9", "-", "/", ".", "年", "月", "日", " ", "x", "〇"]
    for year in (2024, 2026, 1900, 2000):
        for month in range(14):
            for day in range(33):
                lines["%d-%02d-%02d" % (year, month, day)] = None
                if not 1 <= month <= 12 or not 1 <= day <= calendar.monthrange(year, month)[1]:
                    continue
                forms = ["%d-%d-%d" % (year, month, day), "%d/%02d/%02d" % (year, month, day),
                         "%d.%d.%d" % (year, month, day), "%d%02d%02d" % (year, month, day),
                         "%d年%d月%d日" % (year, month, day)]
                for form in forms:
                    lines[form] = None
                # One form broken in one place.
                form = forms[random(len(forms))]
                at = random(len(form))
                lines[form[:at] + form[at + 1:]] = None
                lines[form[:at] + swaps[random(len(swaps))] + form[at + 1:]] = None
    return list(lines)


def compare(function, lines, cli, *options, silent_empty=False):
    """Each line through the module and through talvok-cli OPTIONS: the
    lines whose answer or message differ, and the refusals seen."""
    run = subprocess.run([cli, *options], input="".join(line + "\n" for line in lines).encode(),
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    printed = run.stdout.decode().split("\n")
    said = run.stderr.decode().splitlines()
    differ, messages, faults = [], [], set()
    for number, line in enumerate(lines, 1):
        got, error = answer(function, line)
        if error is not None:
            faults.add(error.code)
            # talvok-cli keeps an empty amount's line empty without a word.
            if not (silent_empty and line == ""):
                # A fault of the whole text (a day the calendar lacks) has no
                # index; talvok-cli still names a character there.
                place = "?" if error.index is None else str(error.index + 1)
                messages.append("talvok-cli: line %d, character %s: %s" % (number, place, error))
        if got != printed[number - 1]:
            differ.append("%r: module %r, talvok-cli %r" % (line, got, printed[number - 1]))
    assert len(printed) == len(lines) + 1
    assert run.returncode == (1 if messages else 0)
    for mine, theirs in zip(messages, said):
        if ", character ?: " in mine:
            theirs = re.sub(r", character [0-9]+: ", ", character ?: ", theirs, count=1)
        if mine != theirs:
            differ.append("message: module %r, talvok-cli %r" % (mine, theirs))
    if len(messages) != len(said):
        differ.append("%d messages from the module, %d from talvok-cli" % (len(messages), len(said)))
    return differ, faults


def test_conversion_and_reading_tables_give_what_talvok_cli_gives(talvok_cli):
    lines = amount_lines()
    assert len(lines) > 10000
    differ, faults = compare(talvok.to_upper, lines, talvok_cli, silent_empty=True)
    assert not differ, "%d lines differ: %s" % (len(differ), differ[:10])
    assert faults == {101, 102, 104, 105}  # the table has no second point
    differ, faults = compare(talvok.read_upper, lines, talvok_cli, "--reverse")
    assert not differ, "%d lines differ: %s" % (len(differ), differ[:10])
    assert len(faults) >= 15


def test_date_tables_give_what_talvok_cli_gives(talvok_cli):
    lines = date_lines()
    differ, faults = compare(talvok.date_to_upper, lines, talvok_cli, "--date")
    assert not differ, "%d lines differ: %s" % (len(differ), differ[:10])
    assert len(faults) >= 15
    # Each date written read back, whole and with a character left out.
    written = []
    for line in lines:
        upper, _ = answer(talvok.date_to_upper, line)
        if upper:
            written += [upper, upper[:5] + upper[6:]]
    written = list(dict.fromkeys(written))
    differ, _ = compare(talvok.read_date, written, talvok_cli, "--date", "--reverse")
    assert not differ, "%d lines differ: %s" % (len(differ), differ[:10])


# The keywords of to_upper and talvok-cli's flags of the same writing.
WRITE_FLAGS = [("renminbi", "--renminbi"), ("yuan_round", "--yuan-round"),
               ("zheng_upright", "--zheng"), ("traditional", "--traditional"),
               ("negative", "--negative")]


def test_writing_options_and_signs_give_what_talvok_cli_gives(talvok_cli):
    amounts = [line for line in amount_lines()[:1500]]
    lines = amounts + ["-" + line for line in amounts] + ["-", "--1", "-.", "-0.00"]
    for chosen in range(1, 1 << len(WRITE_FLAGS)):
        picked = [pair for bit, pair in enumerate(WRITE_FLAGS) if chosen >> bit & 1]
        keywords = {keyword: True for keyword, _ in picked}

        def convert(text, keywords=keywords):
            return talvok.to_upper(text, **keywords)

        differ, _ = compare(convert, lines, talvok_cli, *(flag for _, flag in picked),
                            silent_empty=True)
        assert not differ, "%s: %d lines differ: %s" % (picked, len(differ), differ[:10])
    # What every option writes, read back, with its sign and without.
    written = []
    for line in lines[::7]:
        upper, _ = answer(lambda text: talvok.to_upper(text, **dict.fromkeys(
            ("renminbi", "traditional", "negative"), True)), line)
        if upper:
            written += [upper, "负" + upper, upper.replace("人民幣", "人民幣负"),
                        upper.replace("負", "")]
    differ, faults = compare(talvok.read_upper, written, talvok_cli, "--reverse")
    assert not differ, "%d lines differ: %s" % (len(differ), differ[:10])
    # 负 out of place (before 人民币, twice) and 负 before zero.
    assert {219, 230} <= faults


def test_signed_pairs_give_what_talvok_cli_gives(talvok_cli):
    pairs = []
    for amount in amount_lines()[:3000:3]:
        try:
            upper = talvok.to_upper("-" + amount, negative=True)
        except talvok.TalvokError:
            continue
        pairs += [("-" + amount, upper), (amount, upper), ("-" + amount, upper.lstrip("负"))]
    run = subprocess.run([talvok_cli, "--check"],
                         input="".join("%s\t%s\n" % pair for pair in pairs).encode(),
                         stdout=subprocess.PIPE, check=False)
    printed = run.stdout.decode().splitlines()
    assert len(printed) == len(pairs)
    differ = []
    for (amount, upper), theirs in zip(pairs, printed):
        found = talvok.check_pair(amount, upper)
        if found.answer != theirs:
            differ.append("%r %r: module %r, talvok-cli %r" % (amount, upper, found.answer, theirs))
        # The fen carry the signs the answer names.
        sign = -1 if amount.startswith("-") and found.amount_fen != 0 else 1
        assert found.amount_fen == sign * abs(found.amount_fen)
    assert not differ, "%d pairs differ: %s" % (len(differ), differ[:10])
    mismatch = talvok.check_pair("1.5", "负壹元伍角整")
    assert (bool(mismatch), mismatch.amount_fen, mismatch.upper_fen) == (False, 150, -150)
    assert mismatch.answer == "mismatch: uppercase reads -1.50, amount is 1.50"
