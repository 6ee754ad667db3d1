// The package against talvok-cli, line by line, on the tables the web
// stage compares the page's module with (tests/web/wasm_test.js): amounts
// of every shape and their uppercase broken one character at a time, dates
// in every form and broken, and the pairs of both. Each answer, and for each
// refusal its reason and its place, is talvok-cli's.
//   TALVOK_CLI=build/native/bin/talvok-cli node --test
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {test} from 'node:test';
import * as talvok from 'talvok';

const cli = process.env.TALVOK_CLI;

// A seeded sequence, the same every run.
function randomFrom(seed) {
  return (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
}

// talvok-cli's answers to `lines` on standard input: its output lines, and
// each refused line's message ("character 4: a second point"), by line.
function talvokCli(args, lines) {
  const run = spawnSync(cli, args, {input: lines.join('\n') + '\n', maxBuffer: 1 << 28});
  assert.ok(run.status === 0 || run.status === 1, `talvok-cli ${args.join(' ')}: ${run.stderr}`);
  const out = run.stdout.toString().split('\n');
  const messages = new Map();
  for (const line of run.stderr.toString().split('\n')) {
    const m = /^talvok-cli: line (\d+)(?:, (character \d+))?: (.*)$/.exec(line);
    if (m) messages.set(Number(m[1]) - 1, m[2] ? `${m[2]}: ${m[3]}` : m[3]);
  }
  return {out, messages};
}

// What the package answers, in talvok-cli's words: the answer, or '' and
// the reason with its place counted in characters from 1.
function answer(call, text) {
  try {
    return {out: call(text), message: undefined};
  } catch (e) {
    if (!(e instanceof talvok.TalvokError)) throw e;
    const place = e.index === null ? '' : `character ${[...text.slice(0, e.index)].length + 1}: `;
    return {out: '', message: place + e.message};
  }
}

// Every line through the package and talvok-cli: the lines that differ.
function compare(args, lines, call) {
  const want = talvokCli(args, lines);
  const differ = [];
  lines.forEach((line, i) => {
    const got = answer(call, line);
    // An empty amount gives an empty line, and no message, in talvok-cli.
    if (line === '' && args.length === 0) got.message = undefined;
    // A text refused as a whole (an empty one, a day the calendar has not)
    // has no index; talvok-cli names a character all the same.
    let message = want.messages.get(i);
    if (got.message !== undefined && !got.message.startsWith('character ')) {
      message = message?.replace(/^character \d+: /, '');
    }
    if (got.out !== want.out[i] || got.message !== message) {
      differ.push(`${JSON.stringify(line)}: package ${got.out} (${got.message}), ` +
                  `talvok-cli ${want.out[i]} (${want.messages.get(i)})`);
    }
  });
  return differ;
}

function amountLines() {
  const lines = new Set(['', '0', '0.0', '0.00', '.', '.5', '1.', '1.234', '00012', '1234567890123', '999999999999.99',
                         'abc', '１２', '1,234', ' 12', '12 ', '-1', '1e3', '人民币壹元整', '壹元整 ', '　壹元整　', '壹元正',
                         '壹圆整', '貳元整', '壹元伍角', '伍分', '零伍分', '😀12', '壹元😀', '1😀']);
  const random = randomFrom(20261217);
  for (let i = 0; i <= 2000; ++i) {
    lines.add(String(i));
    lines.add(i + '.' + (i % 10));
    lines.add(i + '.0' + (i % 10));
  }
  for (let i = 0; i < 3000; ++i) {
    let digits = String(1 + random(9));
    const length = random(12);
    for (let k = 0; k < length; ++k) digits += random(3) ? String(random(10)) : '0';
    const places = random(3);
    if (places) digits += '.' + String(random(10)) + (places > 1 ? String(random(10)) : '');
    lines.add(digits);
  }
  // Each amount's uppercase, and that text broken in one place.
  const swaps = ['零', '一', '贰', '貳', '圆', '正', '整', '万', '亿', '人民币', ' ', 'x', '😀'];
  for (const amount of [...lines]) {
    let upper;
    try {
      upper = talvok.toUpper(amount);
    } catch {
      continue;
    }
    lines.add(upper);
    if (random(4)) continue;
    const at = random(upper.length);
    lines.add(upper.slice(0, at) + upper.slice(at + 1));
    lines.add(upper.slice(0, at) + upper[at] + upper.slice(at));
    lines.add(upper.slice(0, at) + swaps[random(swaps.length)] + upper.slice(at + 1));
    if (at + 1 < upper.length) lines.add(upper.slice(0, at) + upper[at + 1] + upper[at] + upper.slice(at + 2));
  }
  return [...lines];
}

function dateLines() {
  const lines = new Set(['', ' ', '2026-02-29', '1900-02-29', '2026-13-01', '2026-00-10', '2026-01-00', '2026-04-31',
                         '2026-01-32', '2026-02-30', '0999-01-01', '10000-01-01', '999-1-1', '2026-12/17', '2026-1',
                         '2026-1-', '2026--17', '2026', '2026年', '2026年12月', '2026年12月17', '2026年12-17', '202612',
                         '202612170', '2026-001-01', '2026-01-015', '2026- 1-1', ' 2026-1-5 ', '　2026-1-5　',
                         '2026-01-15abc', '二〇二六-1-1', '２０２６-01-01', '2026－01－01', 'x2026-01-01', '2026/02/29',
                         '20260229', '2026年2月29日', '2024年2月30日', '2026-01-15😀']);
  const pad = (n) => String(n).padStart(2, '0');
  const days = (year, month) => new Date(Date.UTC(year, month, 0)).getUTCDate();
  const random = randomFrom(20260115);
  const swaps = ['0', '1', '9', '-', '/', '.', '年', '月', '日', ' ', 'x', '〇', '😀'];
  for (const year of [2024, 2026, 1900, 2000]) {
    for (let month = 0; month <= 13; ++month) {
      for (let day = 0; day <= 32; ++day) {
        lines.add(`${year}-${pad(month)}-${pad(day)}`);
        if (month < 1 || month > 12 || day < 1 || day > days(year, month)) continue;
        const forms = [`${year}-${month}-${day}`, `${year}/${pad(month)}/${pad(day)}`, `${year}.${month}.${day}`,
                       `${year}${pad(month)}${pad(day)}`, `${year}年${month}月${day}日`];
        for (const form of forms) lines.add(form);
        const form = forms[random(forms.length)];
        const at = random(form.length);
        lines.add(form.slice(0, at) + form.slice(at + 1));
        lines.add(form.slice(0, at) + swaps[random(swaps.length)] + form.slice(at + 1));
      }
    }
  }
  return [...lines];
}

// Uppercase dates: each date's, and the forms a bank takes or the rule
// refuses, broken in one place.
function upperDateLines(dates) {
  const lines = new Set();
  const random = randomFrom(20260301);
  const swaps = ['零', '壹', '贰', '貳', '拾', '年', '月', '日', '一', ' ', '😀', ''];
  for (const date of dates) {
    let upper;
    try {
      upper = talvok.dateToUpper(date);
    } catch {
      continue;
    }
    lines.add(upper);
    lines.add(upper.replace('零壹月', '壹月').replace('壹拾伍日', '拾伍日'));
    if (random(3)) continue;
    const at = random(upper.length);
    lines.add(upper.slice(0, at) + swaps[random(swaps.length)] + upper.slice(at + 1));
  }
  return [...lines];
}

const amounts = amountLines();

test('toUpper gives what talvok-cli gives', () => {
  assert.deepEqual(compare([], amounts, (s) => talvok.toUpper(s)).slice(0, 10), []);
});

test('readUpper gives what talvok-cli --reverse gives, as a bank takes it and strictly', () => {
  assert.deepEqual(compare(['--reverse'], amounts, (s) => talvok.readUpper(s)).slice(0, 10), []);
  assert.deepEqual(compare(['--reverse', '--strict'], amounts, (s) => talvok.readUpper(s, {strict: true})).slice(0, 10),
                   []);
});

test('checkPair gives what talvok-cli --check gives', () => {
  // Each amount with its own uppercase, and with the uppercase next to it.
  const uppers = amounts.filter((line) => /^[^0-9.]/.test(line));
  const pairs = amounts.map((amount, i) => [amount, i % 3 ? uppers[i % uppers.length] : answer(talvok.toUpper, amount).out]);
  const want = spawnSync(cli, ['--check'], {input: pairs.map((p) => p.join('\t')).join('\n') + '\n', maxBuffer: 1 << 28})
                   .stdout.toString().split('\n');
  const differ = [];
  pairs.forEach(([amount, upper], i) => {
    let got;
    try {
      const c = talvok.checkPair(amount, upper);
      got = c.ok ? 'ok' : `mismatch: uppercase reads ${c.upper}, amount is ${c.amount}`;
    } catch (e) {
      if (!(e instanceof talvok.TalvokError)) throw e;
      const text = e.side === 'amount' ? amount : upper;
      const place = e.index === null ? '' : `, character ${[...text.slice(0, e.index)].length + 1}`;
      // talvok-cli words an empty amount as it always has; the library
      // gives the reason for its fault, 105.
      const reason = e.code === 105 && amount === '' ? 'no amount' : e.message;
      got = `invalid: ${e.side === 'amount' ? 'amount' : 'uppercase'}${place}: ${reason}`;
    }
    if (got !== want[i]) differ.push(`${amount}\t${upper}: package ${got}, talvok-cli ${want[i]}`);
  });
  assert.deepEqual(differ.slice(0, 10), []);
});

test('dateToUpper and readDate give what talvok-cli --date [--reverse] gives', () => {
  const dates = dateLines();
  assert.deepEqual(compare(['--date'], dates, (s) => talvok.dateToUpper(s)).slice(0, 10), []);
  const uppers = upperDateLines(dates);
  assert.deepEqual(compare(['--date', '--reverse'], uppers, (s) => talvok.readDate(s)).slice(0, 10), []);
  assert.deepEqual(compare(['--date', '--reverse', '--strict'], uppers, (s) => talvok.readDate(s, {strict: true}))
                       .slice(0, 10), []);
});
