'use strict';
// The page's WebAssembly module in node: the conversion and reading-back
// tables give exactly what the native build gives (web_table_dump), and the
// model's steps and the fresh start after memory ran out behave as the page
// relies on.
//   node wasm_test.js talvok.wasm web_table_dump talvok-cli
const {execFileSync, spawnSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const {TalvokCore, checkNames, columnRows, Notice, PasteRead, CopyOutcome, Slot, Effect, DateText, ReadingText,
       PageText, ColumnFault, ColumnText} = require(path.join(__dirname, '../../web/core.js'));

const wasmModule = new WebAssembly.Module(fs.readFileSync(process.argv[2]));
const dump = process.argv[3];
const talvokCli = process.argv[4];
const failures = [];
function check(got, want, what) {
  if (JSON.stringify(got) !== JSON.stringify(want)) {
    failures.push(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
  }
}

// The inputs: amounts of every shape, texts that are not amounts, and
// uppercase texts, correct and broken one character at a time.
function inputs(core) {
  const lines = new Set(['', '0', '0.0', '0.00', '.', '.5', '1.', '1.234', '00012', '1234567890123',
                         '999999999999.99', 'abc', '１２', '1,234', ' 12', '12 ', '-1', '1e3', '人民币壹元整',
                         '壹元整 ', '　壹元整　', '壹元正', '壹圆整', '貳元整', '壹元伍角', '伍分', '零伍分']);
  let seed = 20261217;
  const random = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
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
  // Each amount's uppercase text, and that text broken in one place.
  const swaps = ['零', '一', '贰', '貳', '圆', '正', '整', '万', '亿', '人民币', ' ', 'x'];
  for (const amount of [...lines]) {
    const upper = core.convert(amount);
    if (!upper) continue;
    lines.add(upper);
    if (random(4)) continue;
    const at = random(upper.length);
    lines.add(upper.slice(0, at) + upper.slice(at + 1));
    lines.add(upper.slice(0, at) + upper[at] + upper.slice(at));
    lines.add(upper.slice(0, at) + swaps[random(swaps.length)] + upper.slice(at + 1));
    if (at + 1 < upper.length) lines.add(upper.slice(0, at) + upper[at + 1] + upper[at] + upper.slice(at + 2));
  }
  return [...lines].filter((l) => !l.includes('\n'));
}

// The page numbers each list as the module does: the model's notices and
// clipboard results, the module's slots and effects, the date group's
// messages. A list that differs stops the page at its start.
{
  const lists = {notice_names: Notice, paste_read_names: PasteRead, copy_outcome_names: CopyOutcome,
                 slot_names: Slot, effect_names: Effect, date_text_names: DateText,
                 reading_text_names: ReadingText, page_text_names: PageText,
                 column_fault_names: ColumnFault, column_text_names: ColumnText};
  let core = null;
  try { core = TalvokCore(wasmModule); } catch (e) { failures.push(e.message); }
  const names = core ? core.names : {};
  check(Object.keys(names).sort(), Object.keys(lists).sort(), 'the lists the module names');
  check((names.notice_names || []).length, Object.keys(Notice).length, 'the module\'s notices');
  check((names.notice_names || [])[Notice.copyFailed], 'CopyFailed', 'a notice by its number');
  check((names.date_text_names || [])[DateText.refused], 'Refused', 'a date message by its number');
  check((names.page_text_names || [])[PageText.notAllowed], 'NotAllowed', 'a page message by its number');
  for (const [list, ours] of Object.entries(lists)) {
    const refused = (given) => { try { checkNames(list, ours, given); return false; } catch (e) { return true; } };
    const n = names[list] || [];
    check([n, [...n, 'Added'], n.slice(1), [n[1], n[0], ...n.slice(2)]].map(refused), [false, true, true, true],
          `${list} refused: none, one added, one missing, two swapped`);
    // The same swap on the page's side: the page does not start.
    const [a, b] = Object.keys(ours);
    const swap = () => { [ours[a], ours[b]] = [ours[b], ours[a]]; };
    let message = '';
    swap();
    try { TalvokCore(wasmModule); } catch (e) { message = e.message; } finally { swap(); }
    check(message.startsWith(`web/core.js numbers ${list} as `), true, `${list} numbered otherwise by the page`);
  }
}

// Tables: every line through both builds.
{
  const core = TalvokCore(wasmModule);
  const lines = inputs(core);
  const native = execFileSync(dump, {input: lines.join('\n') + '\n', maxBuffer: 1 << 28})
                     .toString().split('\n');
  let differ = 0;
  const faults = new Set();
  lines.forEach((line, i) => {
    const read = core.read(line);
    faults.add(read.fault);
    const wasm = [core.convert(line), read.fault, read.fault ? read.offset : 0, read.digits].join('\t');
    if (wasm !== native[i] && differ++ < 10) failures.push(`"${line}": wasm ${wasm}, native ${native[i]}`);
  });
  check(differ, 0, 'lines that differ');
  console.log(`tables: ${lines.length} lines through both builds, ${differ} differ; ${faults.size} fault codes seen`);
}

// Dates typed with digits: every day of a leap year, a common year, a
// century year that is not a leap year and one that is, in each form the core
// reads, and texts that are not dates or name a day that does not exist.
function dateInputs() {
  const lines = new Set(['', ' ', '2026-02-29', '1900-02-29', '2026-13-01', '2026-00-10', '2026-01-00',
                         '2026-04-31', '2026-01-32', '2026-02-30', '0999-01-01', '10000-01-01', '999-1-1',
                         '2026-12/17', '2026-1', '2026-1-', '2026--17', '2026', '2026年', '2026年12月',
                         '2026年12月17', '2026年12-17', '202612', '202612170', '2026-001-01', '2026-01-015',
                         '2026- 1-1', ' 2026-1-5 ', '　2026-1-5　', '2026-01-15abc', '二〇二六-1-1',
                         '２０２６-01-01', '2026－01－01', 'x2026-01-01', '2026/02/29', '20260229',
                         '2026年2月29日', '2024年2月30日']);
  const pad = (n) => String(n).padStart(2, '0');
  const days = (year, month) => new Date(Date.UTC(year, month, 0)).getUTCDate();
  let seed = 20260115;
  const random = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
  const swaps = ['0', '1', '9', '-', '/', '.', '年', '月', '日', ' ', 'x', '〇'];
  for (const year of [2024, 2026, 1900, 2000]) {
    for (let month = 0; month <= 13; ++month) {
      for (let day = 0; day <= 32; ++day) {
        lines.add(`${year}-${pad(month)}-${pad(day)}`);
        if (month < 1 || month > 12 || day < 1 || day > days(year, month)) continue;
        const forms = [`${year}-${month}-${day}`, `${year}/${pad(month)}/${pad(day)}`, `${year}.${month}.${day}`,
                       `${year}${pad(month)}${pad(day)}`, `${year}年${month}月${day}日`];
        for (const form of forms) lines.add(form);
        // One form broken in one place.
        const form = forms[random(forms.length)];
        const at = random(form.length);
        lines.add(form.slice(0, at) + form.slice(at + 1));
        lines.add(form.slice(0, at) + swaps[random(swaps.length)] + form.slice(at + 1));
      }
    }
  }
  return [...lines];
}

{
  const core = TalvokCore(wasmModule);
  const lines = dateInputs();
  const input = lines.join('\n') + '\n';
  const native = execFileSync(dump, ['--date'], {input, maxBuffer: 1 << 26}).toString().split('\n');
  // What talvok-cli --date prints for each line: the uppercase, or an empty
  // line in the place of a refused one, with its reason on standard error
  // (and exit status 1).
  const run = spawnSync(talvokCli, ['--date'], {input, maxBuffer: 1 << 26});
  const cli = run.stdout.toString().split('\n');
  const cliRefused = run.stderr.toString().split('\n').filter((l) => l.startsWith('talvok-cli: line ')).length;
  let differ = 0, written = 0;
  const faults = new Set();
  lines.forEach((line, i) => {
    const date = core.date(line);
    faults.add(date.fault);
    if (!date.fault) ++written;
    const wasm = [date.upper, date.fault, date.offset, date.iso].join('\t');
    if (wasm !== native[i] && differ++ < 10) failures.push(`date "${line}": wasm ${wasm}, native ${native[i]}`);
    if (date.upper !== cli[i] && differ++ < 10) failures.push(`date "${line}": wasm ${date.upper}, talvok-cli ${cli[i]}`);
    if ((date.fault !== 0) !== (date.reason !== '') && differ++ < 10) failures.push(`date "${line}": reason "${date.reason}"`);
  });
  check(differ, 0, 'dates that differ');
  check([run.status, cliRefused], [1, lines.length - written], 'talvok-cli\'s refusals');
  // The rule's own examples, and a date that does not exist in Chinese.
  check(core.date('2026-01-15').upper, '贰零贰陆年零壹月壹拾伍日', 'the rule\'s first example');
  check(core.date('2026-10-20').upper, '贰零贰陆年零壹拾月零贰拾日', 'the rule\'s second example');
  check(core.date('2026年2月29日').reason, '2026年没有2月29日', 'a refused 29 February');
  check(core.date('2026/4/31').reason, '4月只有30天', 'a refused 31 April');
  check(core.date('2026-12/17').reason, '第8个字「/」：前后分隔符不同', 'a refusal at its character');
  console.log(`dates: ${lines.length} lines through both builds and talvok-cli --date (${written} dates), ` +
              `${differ} differ; ${faults.size} fault codes seen`);
}

// Uppercase dates read back: the rule's writing of every day above, the forms
// a bank takes and the rule does not write, and each broken in one place,
// read as a bank takes them and as the rule writes them, exactly as
// talvok-cli --date --reverse [--strict] reads them.
{
  const core = TalvokCore(wasmModule);
  const lines = new Set(['', ' ', '贰零贰陆年零壹月壹拾伍日 ', '　贰零贰陆年零壹月壹拾伍日', '二零二六年一月一日',
                         '贰零贰陆年壹月伍日', '贰零贰陆年拾壹月拾伍日', '贰零贰陆年零柒月零壹拾伍日', '貳零貳陸年參月壹拾日',
                         '贰零贰陆年零贰月贰拾玖日', '贰零贰陆年壹拾叁月零壹日', '贰仟零贰拾陆年零壹月零壹日',
                         '贰零贰陆年零零壹月零壹日', '贰零贰陆年零壹月零壹日整']);
  let seed = 20261020;
  const random = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
  const swaps = ['零', '壹', '拾', '貳', '一', '年', '月', '日', ' ', 'x'];
  for (const typed of dateInputs()) {
    const date = core.date(typed);
    if (date.fault) continue;
    const upper = date.upper;
    lines.add(upper);
    // The bank's forms: 零 left out, 壹 left out before 拾, traditional forms.
    lines.add(upper.replace(/([年月])零/g, '$1'));
    lines.add(upper.replace(/([年月])壹拾/g, '$1拾'));
    lines.add(upper.replace(/贰/g, '貳').replace(/陆/g, '陸'));
    if (random(4)) continue;
    const at = random(upper.length);
    lines.add(upper.slice(0, at) + upper.slice(at + 1));
    lines.add(upper.slice(0, at) + swaps[random(swaps.length)] + upper.slice(at + 1));
  }
  const input = [...lines].join('\n') + '\n';
  let read = 0, differ = 0;
  for (const strict of [false, true]) {
    const run = spawnSync(talvokCli, ['--date', '--reverse', ...(strict ? ['--strict'] : [])],
                          {input, maxBuffer: 1 << 26});
    const cli = run.stdout.toString().split('\n');
    [...lines].forEach((line, i) => {
      const date = core.readDate(line, strict);
      if (!date.fault) ++read;
      if (date.iso !== cli[i] && differ++ < 10) {
        failures.push(`upper date "${line}"${strict ? ' (strict)' : ''}: wasm ${date.iso}, talvok-cli ${cli[i]}`);
      }
      if ((date.fault !== 0) !== (date.reason !== '') && differ++ < 10) {
        failures.push(`upper date "${line}": reason "${date.reason}"`);
      }
    });
  }
  check(differ, 0, 'uppercase dates that differ');
  check(core.readDate('贰零贰陆年零壹月壹拾伍日', true).iso, '2026-01-15', 'the rule\'s writing, strict');
  check(core.readDate('贰零贰陆年壹月壹拾伍日', false).iso, '2026-01-15', 'the bank\'s form');
  const strict = core.readDate('贰零贰陆年壹月壹拾伍日', true);
  check([strict.offset, strict.iso, strict.reason], [5, '', '第6个字「壹」：此处按规定应写「零」'],
        'the bank\'s form, strict');
  check(core.readDate('贰零贰陆年零贰月贰拾玖日', false).reason, '2026年没有2月29日', 'a refused 29 February');
  check(core.readingTexts[ReadingText.nothingToCopy], '请先填写要读的大写文字。', 'a reading\'s message');
  console.log(`uppercase dates: ${lines.size} lines each way through the module and talvok-cli --date --reverse ` +
              `[--strict] (${read} read), ${differ} differ`);
}

// A column at once: each line as talvok-cli --clean converts it, an empty
// line in the place of a refused one, in one call for all of them.
{
  const core = TalvokCore(wasmModule);
  const cells = ['¥1,234.50', '1,234', '￥ 12 345．6', '1234,50', '¥¥1', '(12)', '1\t2', '¥', '   '];
  const lines = [...inputs(core), ...cells];
  const column = core.column(lines.join('\n'), lines.length);
  const run = spawnSync(talvokCli, ['--clean'], {input: lines.join('\n') + '\n', maxBuffer: 1 << 26});
  const cli = run.stdout.toString().split('\n');
  const cliRefused = run.stderr.toString().split('\n').filter((l) => l.startsWith('talvok-cli: line '));
  const upper = column.upper.split('\n');
  let differ = 0, refused = 0;
  lines.forEach((line, i) => {
    if (column.faults[i]) ++refused;
    if (upper[i] !== cli[i] && differ++ < 10) failures.push(`column "${line}": wasm ${upper[i]}, talvok-cli ${cli[i]}`);
  });
  check([column.count, upper.length, differ], [lines.length, lines.length + 1, 0], 'column lines that differ');
  // The same lines refused, at the same character of the line as written.
  check(cliRefused.length, refused, 'refused lines');
  const places = [];
  column.faults.forEach((fault, i) => { if (fault) places.push(`line ${i + 1}, character ${column.offsets[i] + 1}`); });
  check(cliRefused.map((l) => l.replace(/^talvok-cli: (line \d+, character \d+): .*/, '$1')), places,
        'the places of refused lines');
  // Reasons in Chinese, at the character of the line as written.
  const rows = ['1', '¥1,234,567,890,123', '', '12.345', '1\t2', '12a', '1.2.3', ' 1 2 ', '¥', ' ¥.'];
  const answer = core.column(rows.join('\n'), 3);
  const F = ColumnFault;
  check([answer.upper, [...answer.faults], [...answer.offsets]],
        ['壹元整\n\n\n\n\n\n\n壹拾贰元整\n\n\n',
         [0, F.tooManyIntegerDigits, 0, F.tooManyFractionDigits, F.tab, F.badCharacter, F.secondPoint, 0, 0, F.noDigit],
         [0, 17, 0, 5, 1, 2, 3, 0, 0, 2]],
        'a column with refused and empty lines');
  check(answer.reasons, ['第18个字「3」：小数点前超过 12 位数字', '第6个字「5」：小数点后超过 2 位数字',
                         core.columnTexts[ColumnText.tab]], 'the reasons of the first three refused lines');
  // As a spreadsheet copies a column: the line break after the last row
  // makes no row of its own.
  check([columnRows('1\r\n\r\n2\r\n'), columnRows('1\n2'), columnRows(''), columnRows('\n')],
        [{text: '1\n\n2', count: 3}, {text: '1\n2', count: 2}, {text: '', count: 0}, {text: '', count: 1}],
        'rows of a copied column');
  console.log(`column: ${lines.length} lines in one call and through talvok-cli --clean, ${differ} differ, ` +
              `${refused} refused`);
}

// A copy is told once its write has settled; a rejected one never as copied.
{
  const core = TalvokCore(wasmModule);
  const typed = core.lowerEdited({lower: '12', upper: ''}, 2);
  check(typed.fields, {lower: '12', upper: '壹拾贰元整'}, 'typed');
  check(typed.notice, -1, 'no message while typing');
  check(core.copyWritten(CopyOutcome.failed).notice, Notice.copyFailed, 'rejected write');
  check(core.copyWritten(CopyOutcome.copied).notice, Notice.copied, 'settled write');
  const refused = core.lowerEdited({lower: '1a2', upper: '壹拾贰元整'}, 2);
  check([refused.fields.lower, refused.selection], ['12', [1, 1]], 'refused keystroke');
  // Paste-and-copy: read, decide, write, told.
  const read = core.pasteRead({lower: '12', upper: '壹拾贰元整'}, PasteRead.text, '1,234.5\r\n');
  check([read.value, read.fields, read.notice], [true, {lower: '1234.5', upper: '壹仟贰佰叁拾肆元伍角整'}, -1],
        'pasted cell');
  check(core.upper(), '壹仟贰佰叁拾肆元伍角整', 'what the page writes');
  check(core.pasteWritten(CopyOutcome.copied).notice, Notice.copied, 'pasted and copied');
  const nul = core.pasteRead({lower: '12', upper: ''}, PasteRead.text, '56\0abc');
  check(nul.value && nul.fields.lower, '56', 'a pasted text ends at its first NUL');
  core.pasteWritten(CopyOutcome.copied);
  check(core.pasteRead({lower: '56', upper: ''}, PasteRead.notAllowed, '').notice, Notice.pasteNotAllowed,
        'reading not allowed');
  check(core.notices[Notice.outOfMemory].text, '内存不足。', 'the message kept for memory');
}

// Memory runs out in the middle of a Paste-and-copy: a fresh instance holds
// the texts from before, the fields get them back, nothing is half done.
{
  const core = TalvokCore(wasmModule);
  core.lowerEdited({lower: '12', upper: ''}, 2);
  const taken = core.occupy(120 << 20);  // 240 MB of the 256 MB
  check(taken.outOfMemory, undefined, 'memory taken');
  const pasted = 'x'.repeat(12 << 20);  // copies of it need more than is left
  const answer = core.pasteRead({lower: '12', upper: '壹拾贰元整 by hand'}, PasteRead.text, pasted);
  check([answer.outOfMemory, answer.value, answer.notice], [true, false, Notice.outOfMemory], 'out of memory');
  check(answer.fields, {lower: '12', upper: '壹拾贰元整 by hand'}, 'fields back as they were');
  check([core.lower(), core.upper()], ['12', '壹拾贰元整'], 'the model\'s texts from before');
  // The fresh instance goes on from there.
  check(core.lowerEdited({lower: '123', upper: '壹拾贰元整'}, 3).fields.upper, '壹佰贰拾叁元整', 'next edit');
  check(core.lowerEdited({lower: '123a', upper: '壹佰贰拾叁元整'}, 4).fields.lower, '123', 'next refusal');
  // And reading back after memory ran out there.
  core.occupy(126 << 20);
  check(core.read('壹'.repeat(4 << 20)), null, 'reading a text too large for memory');
  check(core.read('壹元整').digits, '1', 'reading afterwards');
  core.occupy(126 << 20);
  check(core.date('2'.repeat(4 << 20)), null, 'a date too large for memory');
  check(core.date('2026-01-15').upper, '贰零贰陆年零壹月壹拾伍日', 'a date afterwards');
  // And a column.
  core.occupy(126 << 20);
  check(core.column('1\n'.repeat(2 << 20), 0), null, 'a column too large for memory');
  check(core.column('1\n2x', 1).upper, '壹元整\n\n', 'a column afterwards');
}

// Ctrl+V into 小写金额: the text tidied as Paste-and-copy tidies it, and why
// the field may not hold the result, in Chinese.
{
  const core = TalvokCore(wasmModule);
  const rows = [
    // [pasted, tidied, why the tidied text is refused]
    ['¥1,234.50\r\n', '1234.50', ''],
    ['1,234.50', '1234.50', ''],
    [' 1234．50', '1234.50', ''],
    ['1234,50', '1234,50', '只能输入数字和小数点'],
    ['１２', '１２', '只能输入数字和小数点'],
    ['1234567890123', '1234567890123', '整数最多12位'],
    ['1.234', '1.234', '小数最多两位'],
    ['1.2.3', '1.2.3', '只能有一个小数点'],
    ['12\u0000abc', '12', ''],
    ['\n', '', ''],
  ];
  for (const [pasted, tidied, why] of rows) {
    const got = core.tidyPasted(pasted);
    check([got, core.amountRefusal(got)], [tidied, why], 'pasted ' + JSON.stringify(pasted));
  }
}

for (const f of failures) console.log('FAIL  ' + f);
console.log(`wasm tests: ${failures.length ? 'FAILED' : 'passed'}`);
process.exit(failures.length ? 1 : 0);
