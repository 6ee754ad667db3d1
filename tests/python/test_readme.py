# The README's Python examples, as written there: the session at the top of
# its Python section and the CSV script, run on a small ledger.
import doctest
import os
import re
import subprocess
import sys

import talvok

README = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(__file__))), "README.md")


def readme_blocks():
    with open(README, encoding="utf-8") as f:
        return re.findall(r"^```python\n(.*?)^```$", f.read(), re.DOTALL | re.MULTILINE)


def test_the_readme_session_and_the_module_docstring_run_as_shown():
    session = [block for block in readme_blocks() if block.startswith(">>> import talvok")]
    assert len(session) == 1
    parser = doctest.DocTestParser()
    runner = doctest.DocTestRunner()
    runner.run(parser.get_doctest(session[0], {}, "README", README, 0))
    runner.run(parser.get_doctest(talvok.__doc__, {}, "talvok", talvok.__file__, 0))
    summary = runner.summarize(verbose=False)
    assert (summary.failed, summary.attempted >= 9) == (0, True)


def test_the_csv_example_adds_the_uppercase_column(tmp_path):
    script = [block for block in readme_blocks() if block.startswith("# add_upper.py")]
    assert len(script) == 1
    (tmp_path / "add_upper.py").write_text(script[0], encoding="utf-8")
    # As Excel saves it: a byte-order mark, CRLF, a thousands separator and a
    # currency sign, a decimal comma, an empty amount.
    (tmp_path / "ledger.csv").write_bytes(
        "\ufeff日期,摘要,金额\r\n"
        "2026-12-01,办公用品,\"¥1,234.50\"\r\n"
        "2026-12-02,\"差旅, 北京\",12\r\n"
        "2026-12-03,退款,\"1234,5\"\r\n"
        "2026-12-04,备注,\r\n".encode("utf-8"))
    env = dict(os.environ, PYTHONPATH=os.path.dirname(os.path.dirname(talvok.__file__)))
    run = subprocess.run([sys.executable, "add_upper.py", "ledger.csv", "ledger-upper.csv"],
                         cwd=str(tmp_path), env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, check=True)
    assert (tmp_path / "ledger-upper.csv").read_bytes().decode("utf-8") == (
        "\ufeff日期,摘要,金额,大写金额\r\n"
        "2026-12-01,办公用品,\"¥1,234.50\",壹仟贰佰叁拾肆元伍角整\r\n"
        "2026-12-02,\"差旅, 北京\",12,壹拾贰元整\r\n"
        "2026-12-03,退款,\"1234,5\",\r\n"
        "2026-12-04,备注,,\r\n")
    assert run.stderr.decode("utf-8").splitlines() == [
        "ledger.csv, line 4: a character other than a digit or a point",
        "ledger.csv, line 5: no digit in the amount",
    ]
