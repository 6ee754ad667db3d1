#!/usr/bin/env python3
"""The Calc add-in in a real, headless LibreOffice.

A profile of its own in a temporary folder (never the user's), the extension
added with unopkg, sheets written as flat ODF (.fods), recalculated and
exported to CSV by `soffice.bin --convert-to`, and every result compared with
what talvok-cli prints for the same amount or date.

  calc_test.py table   OXT CLI   over 10,000 amounts and dates, then again
                                 with other amounts in the same cells
  calc_test.py hostile OXT CLI   error cells, overflows, 1e308, -0, a
                                 megabyte of text, lone surrogates, ranges
  calc_test.py wizard OXT CLI    the Function Wizard's texts, in English and
                                 in Chinese
  calc_test.py bundled BUILD CLI `cmake --install BUILD --component calc`
                                 taken as a bundled extension

As root, LibreOffice runs as `nobody` (unopkg refuses a per-user add as
root). Every process is waited for with a deadline; whatever the test started
is ended before it returns, and the folder is removed.
"""
import csv
import datetime
import os
import pwd
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape, quoteattr

PROGRAM = "/usr/lib/libreoffice/program"
# Files name the add-in's functions by its service name.
AMOUNT = "of:=ORG.TALVOK.CALC.FUNCTIONS.TALVOK"
DATE = "of:=ORG.TALVOK.CALC.FUNCTIONS.TALVOKDATE"
CSV_FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1"
REFUSED = "Err:502"  # what IllegalArgumentException shows
ERROR = object()  # any error value
DEADLINE = 180  # seconds for any one LibreOffice run: generous, never reached
NULL_DATE = datetime.date(1899, 12, 30)
csv.field_size_limit(1 << 24)  # the megabyte cells come back whole


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


class Office:
    """A headless LibreOffice with a fresh profile and the extension added."""

    def __init__(self, oxt=None, bundled=None, ui_locale=None):
        """With `oxt`, the extension added with unopkg; with `bundled`, a
        folder LibreOffice takes as its bundled extensions' (as
        /usr/lib/libreoffice/share/extensions is)."""
        self.dir = tempfile.mkdtemp(prefix="talvok-calc-")
        self.prefix = []
        os.chmod(self.dir, 0o755)
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.dir, nobody.pw_uid, nobody.pw_gid)
            self.owner = (nobody.pw_uid, nobody.pw_gid)
            self.prefix = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                           "--clear-groups"]
        else:
            self.owner = None
        self.env = {"PATH": "/usr/bin:/bin", "HOME": self.dir, "LANG": "C.UTF-8",
                    "SAL_USE_VCLPLUGIN": "svp"}
        self.profile = ["-env:UserInstallation=file://" + self.dir + "/profile"]
        if bundled:
            self.profile.append("-env:BUNDLED_EXTENSIONS=file://" + bundled)
        # A first start writes the profile; unopkg on a profile never started
        # left the extension unregistered.
        self.run([f"{PROGRAM}/soffice.bin", "--headless", "--terminate_after_init",
                  *self.profile])
        if ui_locale:
            settings = os.path.join(self.dir, "profile/user/registrymodifications.xcu")
            with open(settings, encoding="utf-8") as f:
                xcu = f.read()
            item = ('<item oor:path="/org.openoffice.Office.Linguistic/General">'
                    f'<prop oor:name="UILocale" oor:op="fuse"><value>{ui_locale}</value></prop>'
                    "</item>\n")
            self.place("profile/user/registrymodifications.xcu",
                       xcu.replace("</oor:items>", item + "</oor:items>").encode("utf-8"))
        if bundled:
            # The first run that opens a document takes in a new bundled
            # extension and ends with 81, LibreOffice's "restart wanted",
            # without converting; the runs after it have the extension.
            self.recalculate("start", [[1.0]], ok=(0, 81))
            return
        self.oxt = self.place("talvok.oxt", open(oxt, "rb").read())
        self.run([f"{PROGRAM}/unopkg", "add", *self.profile, self.oxt])
        listed = self.run([f"{PROGRAM}/unopkg", "list", *self.profile])
        if "org.talvok.calc" not in listed or "is registered: yes" not in listed:
            fail("unopkg list does not show the extension registered:\n" + listed)

    def place(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        if self.owner:
            os.chown(path, *self.owner)
        return path

    def run(self, args, ok=(0,)):
        """Runs one program to its end (deadline DEADLINE s); its output."""
        with subprocess.Popen(self.prefix + args, env=self.env, cwd=self.dir,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              start_new_session=True) as process:
            try:
                out, _ = process.communicate(timeout=DEADLINE)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.communicate()
                fail(f"{os.path.basename(args[0])} did not end within {DEADLINE} s")
        text = out.decode("utf-8", "replace")
        if process.returncode not in ok:
            fail(f"{' '.join(args)} exited with {process.returncode}:\n{text}")
        return text

    def recalculate(self, name, rows, ok=(0,)):
        """Writes the sheet, has LibreOffice compute and export it: its rows."""
        return self.export(self.place(name + ".fods", fods(rows).encode("utf-8")), ok)

    def export(self, source, ok=(0,)):
        """Has LibreOffice load the .fods, compute and export it: its rows."""
        name = os.path.basename(source)[:-len(".fods")]
        out = os.path.join(self.dir, "out")
        shutil.rmtree(out, ignore_errors=True)
        self.run([f"{PROGRAM}/soffice.bin", "--headless", *self.profile, "--convert-to",
                  CSV_FILTER, "--outdir", out, source], ok)
        exported = os.path.join(out, name + ".csv")
        if ok != (0,):
            return None
        if not os.path.exists(exported):
            fail(f"LibreOffice ended without writing {name}.csv")
        with open(exported, encoding="utf-8", newline="") as f:
            return list(csv.reader(f))

    def close(self):
        """Ends anything still running on this profile (a fault), removes it."""
        left = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    if self.dir.encode() in f.read():
                        left.append(int(pid))
            except OSError:
                pass
        for pid in left:
            os.kill(pid, signal.SIGKILL)
        shutil.rmtree(self.dir, ignore_errors=True)
        if left:
            fail(f"processes left running on the profile: {left}")


def fods(rows):
    """A flat ODF spreadsheet; each cell None (empty), a float, a str, or
    ("=", formula)."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n'
           '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
           'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
           'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
           'xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" '
           'office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">'
           '<office:body><office:spreadsheet><table:table table:name="Sheet1">']
    for row in rows:
        out.append("<table:table-row>")
        for cell in row:
            if cell is None:
                out.append("<table:table-cell/>")
            elif isinstance(cell, tuple):
                out.append(f"<table:table-cell table:formula={quoteattr(cell[1])}/>")
            elif isinstance(cell, float):
                out.append(f'<table:table-cell office:value-type="float" office:value="{cell!r}"/>')
            else:
                # The text as the value, so spaces and tabs stay as they are.
                value = quoteattr(cell, {"\t": "&#9;", "\n": "&#10;", "\r": "&#13;"})
                out.append('<table:table-cell office:value-type="string" '
                           f"office:string-value={value}><text:p>{escape(cell)}</text:p>"
                           "</table:table-cell>")
        out.append("</table:table-row>")
    out.append("</table:table></office:spreadsheet></office:body></office:document>\n")
    return "".join(out)


def cli(program, flags, lines):
    """talvok-cli's answer for each line: its text, or None when refused."""
    result = subprocess.run([program, *flags], input="".join(l + "\n" for l in lines),
                            capture_output=True, text=True, timeout=DEADLINE)
    answers = result.stdout.split("\n")[:-1]
    if len(answers) != len(lines):
        fail(f"talvok-cli {flags} gave {len(answers)} lines for {len(lines)}")
    refused = {int(n) for n in re.findall(r"^talvok-cli: line (\d+)", result.stderr, re.M)}
    return [None if i + 1 in refused else a for i, a in enumerate(answers)]


# ---- The tables ---------------------------------------------------------------

def amount_texts(rng):
    """Amounts as typed or pasted into text cells: every shape, refusals among them."""
    texts = ["", "0", "0.0", "0.00", ".", ".5", "1.", "1.234", "00012", "1234567890123",
             "999999999999.99", "000000000000.01", "abc", "１２", "1,234", " 12", "12 ", "-1", "1e3",
             "人民币壹元整", "¥1,234.50", "￥1,234,567.89", "¥ 1 234.5", "1,234,567", "12．5",
             "1234,50", "0,5", "1,2345", "¥¥1", "1¥", "(1)", "1\t2", "¥-1", "12,345.6,7"]
    for i in range(2001):
        texts += [str(i), f"{i}.{i % 10}", f"{i}.0{i % 10}"]
    for _ in range(3000):
        digits = str(rng.randint(1, 9)) + "".join(
            str(rng.randint(0, 9)) if rng.randint(0, 2) else "0" for _ in range(rng.randint(0, 11)))
        places = rng.randint(0, 3)
        texts.append(digits + ("." + "".join(str(rng.randint(0, 9)) for _ in range(places))
                               if places else ""))
    # As spreadsheets show them: thousands separators and a currency sign.
    for _ in range(1500):
        whole = rng.randint(0, 10 ** rng.randint(1, 12) - 1)
        decimals = rng.choice(["", f".{rng.randint(0, 99):02d}", f".{rng.randint(0, 9)}"])
        text = f"{whole:,}" + decimals
        text = rng.choice(["", "¥", "￥"]) + text
        if rng.randint(0, 4) == 0:
            text = text.replace(",", "，")
        texts.append(text)
    return texts


def number_text(rng):
    """A number as a plain amount: up to 13 integer digits, up to 3 decimals
    (a third decimal never 0, which would not change the number)."""
    whole = str(rng.randint(0, 10 ** rng.randint(1, 13) - 1))
    places = rng.choice([0, 1, 2, 2, 2, 3])
    if places == 0:
        return whole
    decimals = "".join(str(rng.randint(0, 9)) for _ in range(places - 1))
    return whole + "." + decimals + str(rng.randint(1 if places == 3 else 0, 9))


def date_cases():
    """(cell, date text for talvok-cli --date): date cells and typed dates."""
    cases = []
    day = datetime.date(2024, 1, 1)
    while day.year < 2028:
        serial = float((day - NULL_DATE).days)
        cases.append((serial, day.isoformat()))
        cases.append((serial + 0.75, day.isoformat()))  # with a time of day
        cases.append((f"{day.year}/{day.month}/{day.day}", f"{day.year}/{day.month}/{day.day}"))
        cases.append((f"{day.year}年{day.month}月{day.day}日", f"{day.year}年{day.month}月{day.day}日"))
        cases.append((day.strftime("%Y%m%d"), day.strftime("%Y%m%d")))
        day += datetime.timedelta(days=3)
    for text in ["2026-02-29", "2026-04-31", "2026-13-01", "2026-00-10", "0999-01-01",
                 "2026-1-1x", "26-01-15", "2026/01-15", "abc"]:
        cases.append((text, text))
    return cases


def compare(rows, results, expected, what):
    differ = 0
    for i, (row, want) in enumerate(zip(rows, expected)):
        got = results[i][1] if i < len(results) and len(results[i]) > 1 else "(no cell)"
        if got != (REFUSED if want is None else want):
            differ += 1
            if differ <= 10:
                print(f"  row {i + 1}: {row[0]!r:.60}: {got!r}, talvok-cli: {want!r}")
    refused = sum(want is None for want in expected)
    print(f"{what}: {len(expected)} cells ({refused} refused) compared with talvok-cli, "
          f"{differ} differ")
    return differ


def sheet(program, texts, numbers, dates):
    """The rows (cell, formula) and what talvok-cli says each must give."""
    rows, expected = [], []
    answers = cli(program, ["--clean"], texts + numbers)
    for text, answer in zip(texts, answers[:len(texts)]):
        rows.append(text)
        expected.append(answer)
    for text, answer in zip(numbers, answers[len(texts):]):
        rows.append(float(text))
        expected.append(answer)
    date_answers = cli(program, ["--date"], [line for _, line in dates])
    first_date = len(rows)
    for (cell, _), answer in zip(dates, date_answers):
        rows.append(cell)
        expected.append(answer)
    formulas = [[cell, ("=", f"{DATE if i >= first_date else AMOUNT}([.A{i + 1}])")]
                for i, cell in enumerate(rows)]
    return formulas, expected


def table(oxt, program):
    rng = random.Random(20261218)
    texts = amount_texts(rng)
    numbers = [number_text(rng) for _ in range(6000)]
    numbers += ["0", "0.1", "0.29", "1.15", "1234.56", "999999999999.99", "1000000000000",
                "1234.567", "0.001"]
    dates = date_cases()
    office = Office(oxt)
    try:
        rows, expected = sheet(program, texts, numbers, dates)
        differ = compare(rows, office.recalculate("amounts", rows), expected, "first sheet")
        # The same cells holding other amounts: the results follow them.
        rng.shuffle(texts)
        rng.shuffle(numbers)
        # Date cells a day later; typed dates as they were.
        next_day = datetime.timedelta(days=1)
        dates = [(cell + 1, (datetime.date.fromisoformat(line) + next_day).isoformat())
                 if isinstance(cell, float) else (cell, line) for cell, line in dates]
        rows2, expected2 = sheet(program, texts, numbers, dates)
        changed = sum(a[0] != b[0] for a, b in zip(rows, rows2))
        print(f"second sheet: {changed} of {len(rows2)} amount cells changed")
        differ += compare(rows2, office.recalculate("amounts", rows2), expected2, "second sheet")
    finally:
        office.close()
    if differ:
        fail(f"{differ} cells differ from talvok-cli")


def hostile(oxt, program):
    """Cells no amount is in: each shows an error value or its answer, and
    LibreOffice keeps running to a normal end."""
    megabyte_ones = "1" * (1 << 20)
    megabyte_spaces = " " * (1 << 20) + "1"
    cases = [
        # (cell, formula over it, what the formula cell shows)
        (("=", "of:=1/0"), AMOUNT, "#DIV/0!"),
        (("=", "of:=NA()"), AMOUNT, "#N/A"),
        (("=", "of:=SQRT(-1)"), AMOUNT, REFUSED),
        (("=", "of:=1/0"), DATE, "#DIV/0!"),
        (("=", "of:=NA()"), DATE, "#N/A"),
        # Calc keeps NaN and infinities out of cells (a file's "nan" reads
        # as 0): an overflow is an error before the add-in is called.
        (("=", "of:=1E308*10"), AMOUNT, ERROR),
        (("=", "of:=-1E308*10"), DATE, ERROR),
        (1e308, AMOUNT, REFUSED),
        (-1e308, AMOUNT, REFUSED),
        (1e308, DATE, REFUSED),
        (5e-324, AMOUNT, REFUSED),
        (-0.0, AMOUNT, "零元整"),
        (-0.01, AMOUNT, REFUSED),
        (1234.567, AMOUNT, REFUSED),
        (1e12, AMOUNT, REFUSED),
        (999999999999.99, AMOUNT, "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"),
        (("=", "of:=ROUND(1234.567;2)"), AMOUNT, "壹仟贰佰叁拾肆元伍角柒分"),
        (("=", "of:=0.1+0.2"), AMOUNT, "零元叁角整"),  # 0.30000000000000004
        (None, AMOUNT, "零元整"),  # Calc passes an empty cell as 0
        (None, DATE, ""),
        ("", AMOUNT, ""),
        (megabyte_ones, AMOUNT, REFUSED),
        (megabyte_spaces, AMOUNT, "壹元整"),
        (megabyte_ones, DATE, REFUSED),
        (("=", 'of:=UNICHAR(55296)&"1"'), AMOUNT, REFUSED),  # a lone high surrogate
        (("=", "of:=UNICHAR(56320)"), AMOUNT, REFUSED),  # a lone low surrogate
        (("=", 'of:="1"&UNICHAR(55357)'), DATE, REFUSED),
        (("=", "of:=UNICHAR(128512)"), AMOUNT, REFUSED),
        ("2026-01-15", DATE, "贰零贰陆年零壹月壹拾伍日"),
        (float((datetime.date(2026, 1, 15) - NULL_DATE).days), DATE, "贰零贰陆年零壹月壹拾伍日"),
        (-1e7, DATE, REFUSED),
    ]
    rows = []
    for i, (cell, function, _) in enumerate(cases):
        rows.append([cell, ("=", f"{function}([.A{i + 1}])")])
    # A range where one cell is wanted, and amounts written in the formula.
    n = len(rows)
    rows.append([None, ("=", f"{AMOUNT}([.A{n + 1}:.A{n + 2}])")])
    rows.append([None, ("=", f'{AMOUNT}("¥1,234.50")')])
    rows.append([None, ("=", f"{AMOUNT}(1234.56)")])
    expected = [want for _, _, want in cases]
    expected += [REFUSED, "壹仟贰佰叁拾肆元伍角整", "壹仟贰佰叁拾肆元伍角陆分"]
    office = Office(oxt)
    try:
        results = office.recalculate("hostile", rows)
        # LibreOffice still runs a sheet after it, and ends normally.
        again = office.recalculate("after", [[1234.56, ("=", f"{AMOUNT}([.A1])")]])
    finally:
        office.close()
    bad = 0
    for i, want in enumerate(expected):
        got = results[i][1] if i < len(results) and len(results[i]) > 1 else "(no cell)"
        shown = rows[i][0] if not isinstance(rows[i][0], str) else rows[i][0][:20] + "..."
        if want is ERROR:
            print(f"  {shown!r}: {got}")
            if not got.startswith(("Err:", "#")):
                bad += 1
        elif got != want:
            bad += 1
            print(f"  row {i + 1}, {shown!r}: {got!r}, expected {want!r}")
    if again != [["1234.56", "壹仟贰佰叁拾肆元伍角陆分"]]:
        bad += 1
        print(f"  the sheet after them: {again!r}")
    print(f"hostile cells: {len(expected)}, {bad} not as expected; LibreOffice ended normally")
    if bad:
        fail(f"{bad} hostile cells not as expected")


# A Basic macro in the profile (trusted, as the user's own): the Function
# Wizard's texts of the add-in's functions, as Calc has them, into a file.
WIZARD_BASIC = """\
Sub Main
  Dim hidden(0) As New com.sun.star.beans.PropertyValue
  hidden(0).Name = "Hidden"
  hidden(0).Value = True
  doc = StarDesktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, hidden())
  descriptions = createUnoService("com.sun.star.sheet.FunctionDescriptions")
  text = ""
  For i = 0 To descriptions.getCount() - 1
    props = descriptions.getByIndex(i)
    name = ""
    For j = 0 To UBound(props)
      If props(j).Name = "Name" Then name = props(j).Value
    Next j
    If Left(name, 6) = "TALVOK" Then
      For j = 0 To UBound(props)
        If props(j).Name = "Description" Then text = text & name & Chr(9) & props(j).Value & Chr(10)
        If props(j).Name = "Arguments" Then
          For Each argument In props(j).Value
            text = text & name & Chr(9) & argument.Name & Chr(9) & argument.Description & Chr(10)
          Next argument
        End If
      Next j
    End If
  Next i
  files = createUnoService("com.sun.star.ucb.SimpleFileAccess")
  stream = createUnoService("com.sun.star.io.TextOutputStream")
  stream.setOutputStream(files.openFileWrite(ConvertToURL("@OUT@")))
  stream.setEncoding("UTF-8")
  stream.writeString(text)
  stream.closeOutput()
  doc.close(True)
  StarDesktop.terminate()
End Sub
"""
WIZARD_MACRO = (
    '<?xml version="1.0" encoding="UTF-8"?>\n'
    '<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Module1" '
    'script:language="StarBasic">' + escape(WIZARD_BASIC, {'"': "&quot;"}) + "</script:module>\n")


def wizard(oxt, _program):
    """The Function Wizard's texts: in English, and in Chinese under a
    Chinese interface (where libreoffice-l10n-zh-cn is installed)."""
    languages = [("en-US", "Amount", "Writes an amount in the Chinese financial uppercase")]
    if os.path.isdir("/usr/lib/libreoffice/program/resource/zh_CN"):
        languages.append(("zh-CN", "金额", "把金额写成中文大写"))
    else:
        print("skip zh-CN: libreoffice-l10n-zh-cn is not installed")
    for locale, argument, description in languages:
        office = Office(oxt, ui_locale=locale)
        try:
            out = os.path.join(office.dir, "wizard.txt")
            macro = WIZARD_MACRO.replace("@OUT@", out)
            office.place("profile/user/basic/Standard/Module1.xba", macro.encode("utf-8"))
            office.run([f"{PROGRAM}/soffice.bin", "--headless", *office.profile,
                        "macro:///Standard.Module1.Main"])
            with open(out, encoding="utf-8") as f:
                lines = [line.split("\t") for line in f.read().splitlines()]
        finally:
            office.close()
        print(f"{locale}:")
        for line in lines:
            print("  " + " | ".join(line))
        names = {line[0] for line in lines}
        amount = [line for line in lines if line[0] == "TALVOK"]
        if names != {"TALVOK", "TALVOKDATE"} or len(amount) != 2:
            fail(f"{locale}: the wizard has {sorted(names)}, {len(amount)} lines for TALVOK")
        if not amount[0][1].startswith(description) or amount[1][1] != argument:
            fail(f"{locale}: TALVOK is described as {amount}")


def bundled(build, program):
    """`cmake --install BUILD --component calc`, as libreoffice-talvok
    installs it, taken by LibreOffice as a bundled extension."""
    root = tempfile.mkdtemp(prefix="talvok-calc-install-")
    try:
        subprocess.run(["cmake", "--install", build, "--component", "calc", "--prefix", "/usr"],
                       env=dict(os.environ, DESTDIR=root), check=True, stdout=subprocess.DEVNULL,
                       timeout=DEADLINE)
        extensions = os.path.join(root, "usr/lib/libreoffice/share/extensions")
        if sorted(os.listdir(extensions)) != ["talvok"]:
            fail(f"the calc component installed {os.listdir(extensions)} in {extensions}")
        os.chmod(root, 0o755)
        amounts = ["1234.56", "¥1,234.50", "1234.567", "0.1"]
        rows = [[text, ("=", f"{AMOUNT}([.A{i + 1}])")] for i, text in enumerate(amounts)]
        office = Office(bundled=extensions)
        try:
            differ = compare(rows, office.recalculate("bundled", rows),
                             cli(program, ["--clean"], amounts), "installed as bundled")
        finally:
            office.close()
    finally:
        shutil.rmtree(root, ignore_errors=True)
    if differ:
        fail(f"{differ} cells differ from talvok-cli")


if __name__ == "__main__":
    modes = {"table": table, "hostile": hostile, "wizard": wizard, "bundled": bundled}
    if len(sys.argv) != 4 or sys.argv[1] not in modes:
        print("usage: calc_test.py table|hostile|wizard OXT TALVOK_CLI\n"
              "       calc_test.py bundled BUILD_DIR TALVOK_CLI", file=sys.stderr)
        sys.exit(2)
    modes[sys.argv[1]](sys.argv[2], sys.argv[3])
