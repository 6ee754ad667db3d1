'use strict';
// The web page in Debian's chromium or firefox-esr, headful on this display
// (with-xvfb.sh), driven as a person would: key presses and clicks, and xclip
// as the other program on the X11 clipboard. Each test once; every wait is
// for a state.
//   node page_test.js PAGE.html [chromium|firefox]
const {execFileSync, spawn} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const pagePath = path.resolve(process.argv[2]);
const pageUrl = 'file://' + pagePath;
const kDeadline = 30000;  // for a busy machine; states are waited for, never times

// The browser the tests drive: chromium over CDP, or firefox (Debian's
// firefox-esr) over WebDriver BiDi. Every test runs in both, unless it
// skips itself in one by name, with the reason.
const kEngines = ['chromium', 'firefox'];
const kEngine = process.argv[3] || 'chromium';
if (!kEngines.includes(kEngine)) {
  console.error(`page_test: unknown engine ${kEngine}: ${kEngines.join(' or ')}`);
  process.exit(2);
}
const engine = () => kEngine;
class Skipped extends Error {}
// Ends the test as skipped in this engine, saying why.
function skip(reason) { throw new Skipped(reason); }

// Each engine launched headful on this display with a profile of its own.
async function launch(profile) {
  if (engine() === 'firefox') {
    // puppeteer's own prefs keep Firefox off the network (updates, telemetry,
    // safe browsing); the two below are what the clipboard needs.
    return puppeteer.launch({
      browser: 'firefox',
      protocol: 'webDriverBiDi',
      executablePath: '/usr/bin/firefox-esr',
      headless: false,  // as for chromium: the X11 clipboard, not one of its own
      userDataDir: profile,
      defaultViewport: null,
      args: ['--width=800', '--height=700'],
      extraPrefsFirefox: {
        // navigator.clipboard.readText for web pages (on by default in recent
        // ESRs; set so that the tests do not depend on which).
        'dom.events.asyncClipboard.readText': true,
        // Firefox asks before each read with its own "Paste" pop-up, which
        // no page can press; this pref answers it as a user's click on
        // "Paste" does, as chromium's granted clipboardReadWrite does.
        'dom.events.testing.asyncClipboard': true,
      },
    });
  }
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: false,  // headless chromium keeps a clipboard of its own
    userDataDir: profile,
    defaultViewport: null,
    args: [
      ...(process.getuid() === 0 ? ['--no-sandbox'] : []),
      '--window-size=800,700', '--no-first-run', '--no-default-browser-check',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-default-apps', '--disable-extensions', '--disable-client-side-phishing-detection',
      '--disable-features=Translate,MediaRouter,OptimizationHints', '--password-store=basic',
    ],
  });
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.grantPermissions', {permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite']});
  return browser;
}

// Where puppeteer's WebDriver BiDi side drives Firefox otherwise than its
// CDP side drives chromium, the calls the tests make are given the CDP
// side's meaning here, so that every test reads the same in both engines;
// what only CDP does skips the test in Firefox, saying so.
function likeChromium(page) {
  const keyboard = page.keyboard;
  // BiDi knows no key named 'Space'; it is ' ' there.
  for (const name of ['press', 'down', 'up']) {
    const own = keyboard[name].bind(keyboard);
    keyboard[name] = (key, options) => own(key === 'Space' ? ' ' : key, options);
  }
  // BiDi's sendCharacter takes one character and inserts it as
  // insertText; the whole text at once, as an input method commits it and
  // as CDP's does.
  keyboard.sendCharacter = (text) => page.evaluate((t) => {
    document.execCommand('insertText', false, t);
  }, text);
  // BiDi reads a click's count only as `count`, not as `clickCount`.
  const click = page.click.bind(page);
  page.click = (selector, options = {}) => click(selector, options.clickCount && !options.count
                                                           ? {...options, count: options.clickCount} : options);
  // puppeteer reads the accessibility tree over CDP only.
  page.accessibility.snapshot = () => skip('puppeteer reads the accessibility tree over CDP only');
  // A test that talks CDP itself (permissions, say) skips too.
  const cdpOnly = () => skip('it talks CDP, which puppeteer speaks to chromium only');
  page.createCDPSession = cdpOnly;
  page.browser().target = () => ({createCDPSession: cdpOnly});
  return page;
}

// The X11 clipboard as another program holds it.
let owner = null;
function stopOwner() {
  if (owner) {
    owner.kill();
    owner = null;
  }
}
// xclip in the foreground holds the text until killed, or until another
// program (the browser) takes the clipboard.
async function setClipboard(text) {
  stopOwner();
  owner = spawn('xclip', ['-quiet', '-selection', 'clipboard', '-i'], {stdio: ['pipe', 'ignore', 'pipe']});
  owner.stdin.end(text);
  // Ready once xclip answers a read of its own text.
  await waitFor(() => readClipboard() === text, 'xclip holds the text');
}
// An empty clipboard: nobody holds it.
async function emptyClipboard() {
  await setClipboard('x');
  stopOwner();
  await waitFor(() => readClipboard() === null, 'the clipboard is empty');
}
// The clipboard's text as another program reads it; null when there is none.
function readClipboard() {
  try {
    return execFileSync('xclip', ['-selection', 'clipboard', '-o'], {stdio: ['ignore', 'pipe', 'ignore'],
                                                                    timeout: 10000}).toString();
  } catch (e) {
    return null;
  }
}
async function waitFor(condition, what) {
  const end = Date.now() + kDeadline;
  for (;;) {
    if (await condition()) return;
    if (Date.now() > end) throw new Error('timed out waiting until ' + what);
    await new Promise((r) => setTimeout(r, 20));
  }
}

let browser, page, requests = [];
const tests = [];
const test = (name, body) => tests.push({name, body});

const value = (id) => page.$eval('#' + id, (e) => e.value);
const selection = () => page.$eval('#lower', (e) => [e.selectionStart, e.selectionEnd]);
const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
async function noticeShown() {
  await page.waitForFunction(() => document.getElementById('notice').open &&
                             document.activeElement.id === 'notice-ok', {timeout: kDeadline});
  return page.evaluate(() => ({caption: document.getElementById('notice-caption').textContent,
                               text: document.getElementById('notice-text').textContent}));
}
const noticeClosed = () => page.waitForFunction(() => !document.getElementById('notice').open,
                                                {timeout: kDeadline});
async function fresh() {
  await page.goto(pageUrl);
  await page.waitForFunction(() => document.documentElement.dataset.ready === '1', {timeout: kDeadline});
}
async function typeInto(id, text) {
  await page.click('#' + id);
  await page.keyboard.type(text);
}
const upperIs = (text) => page.waitForFunction((t) => document.getElementById('upper').value === t,
                                               {timeout: kDeadline}, text);
function expectEqual(got, want, what) {
  if (JSON.stringify(got) !== JSON.stringify(want)) {
    throw new Error(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
  }
}
const kRefusedPaste = '抱歉，您所复制的字符串格式有误。\n本程序仅能处理12位整数，以及两位小数。';
const kEmptyClipboard = '剪贴板是空的，没有金额可以转换。\n请先复制金额，再按“粘贴复制”。';
const kNotAllowed = '浏览器不允许本页读取剪贴板。\n请把金额粘贴到“小写金额”中（按 Ctrl+V；手机上长按该栏，选“粘贴”），再按“复制”。';

test('the dialog\'s content, texts and order, with accessible names', async () => {
  await fresh();
  expectEqual(await page.title(), '岚溪塔沃克 (v1.1.2)', 'title');
  expectEqual(await page.$eval('#convert legend', (e) => e.textContent), '小写转大写', 'group');
  expectEqual(await focused(), 'lower', 'focus at start');
  const snapshot = await page.accessibility.snapshot({interestingOnly: true});
  const names = [];
  (function walk(n) {
    if (['textbox', 'button'].includes(n.role)) names.push(n.role + ':' + n.name);
    (n.children || []).forEach(walk);
  })(snapshot);
  expectEqual(names.slice(0, 5), ['textbox:小写金额', 'textbox:大写金额', 'button:复制', 'button:粘贴复制',
                                  'button:关于'], 'controls in order');
});

test('typing converts as it goes', async () => {
  await fresh();
  const want = ['壹元整', '壹拾贰元整', '壹佰贰拾叁元整', '壹仟贰佰叁拾肆元整', '壹仟贰佰叁拾肆元整',
                '壹仟贰佰叁拾肆元伍角整', '壹仟贰佰叁拾肆元伍角陆分'];
  const keys = '1234.56';
  for (let i = 0; i < keys.length; ++i) {
    await page.keyboard.press(keys[i]);
    await upperIs(want[i]);
  }
  await page.keyboard.press('Backspace');
  await upperIs('壹仟贰佰叁拾肆元伍角整');
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await page.keyboard.press('Delete');
  await upperIs('');
});

test('a refused keystroke leaves the text, the caret and the selection', async () => {
  const rows = [
    // [typed first, keys that place the caret or select, the refused key, selection after]
    ['123456789012', [], '3', [12, 12]],
    ['12.34', [], '5', [5, 5]],
    ['1.2', ['Home'], '.', [0, 0]],
    ['12', ['Home', 'ArrowRight'], 'a', [1, 1]],
    ['1234', ['Home', 'ArrowRight', 'Shift+ArrowRight', 'Shift+ArrowRight'], 'x', [1, 3]],
  ];
  for (const [typed, moves, key, want] of rows) {
    await fresh();
    await page.keyboard.type(typed);
    const upper = await value('upper');
    for (const move of moves) {
      const [mod, k] = move.includes('+') ? move.split('+') : [null, move];
      if (mod) await page.keyboard.down(mod);
      await page.keyboard.press(k);
      if (mod) await page.keyboard.up(mod);
    }
    await page.keyboard.press(key);
    // The key's input event has been handled once the page is idle again.
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r))));
    expectEqual(await value('lower'), typed, typed + ' + ' + key);
    expectEqual(await value('upper'), upper, 'upper after ' + typed + ' + ' + key);
    expectEqual(await selection(), want, 'selection after ' + typed + ' + ' + key);
  }
});

test('a paste into the field: an amount converts, a text with separators is refused', async () => {
  await fresh();
  await page.keyboard.type('12');
  // A decimal comma: Ctrl+V tidies cells as Paste-and-copy does, and this
  // comma separates no thousands, so it stays.
  await setClipboard('9,00');
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.press('v');
  await page.keyboard.up('Control');
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r))));
  expectEqual(await value('lower'), '12', 'refused paste');
  expectEqual(await selection(), [0, 2], 'selection after the refused paste');
  await setClipboard('9000.5');
  await page.keyboard.down('Control');
  await page.keyboard.press('v');
  await page.keyboard.up('Control');
  await upperIs('玖仟元伍角整');
});

test('Enter in the field copies; OK has the focus and Enter closes the message', async () => {
  await fresh();
  await setClipboard('before');
  await page.keyboard.type('1234.56');
  await page.keyboard.press('Enter');
  expectEqual(await noticeShown(), {caption: '恭喜', text: '复制成功！'}, 'message');
  expectEqual(readClipboard(), '壹仟贰佰叁拾肆元伍角陆分', 'clipboard');
  await page.keyboard.press('Enter');
  await noticeClosed();
  expectEqual(await focused(), 'lower', 'focus after the message');
});

test('Copy puts the uppercase text on the clipboard; Esc closes the message', async () => {
  await fresh();
  await setClipboard('before');
  await page.keyboard.type('100000');
  await page.click('#copy');
  expectEqual((await noticeShown()).text, '复制成功！', 'message');
  expectEqual(readClipboard(), '壹拾万元整', 'clipboard');
  await page.keyboard.press('Escape');
  await noticeClosed();
  expectEqual(await focused(), 'copy', 'focus after the message');
});

test('Paste-and-copy: a spreadsheet cell, a refused text, an empty clipboard', async () => {
  await fresh();
  await page.keyboard.type('12');
  await setClipboard('1,234.50\n');
  await page.click('#paste-copy');
  expectEqual((await noticeShown()).text, '复制成功！', 'message for the cell');
  expectEqual([await value('lower'), await value('upper')], ['1234.50', '壹仟贰佰叁拾肆元伍角整'], 'fields');
  expectEqual(readClipboard(), '壹仟贰佰叁拾肆元伍角整', 'clipboard after the cell');
  await page.keyboard.press('Enter');
  await noticeClosed();

  for (const [name, set, text] of [['a refused text', () => setClipboard('abc'), kRefusedPaste],
                                   ['an empty clipboard', emptyClipboard, kEmptyClipboard]]) {
    await set();
    const held = readClipboard();
    await page.click('#paste-copy');
    expectEqual(await noticeShown(), {caption: 'Talvok', text}, 'message for ' + name);
    expectEqual([await value('lower'), await value('upper')], ['1234.50', '壹仟贰佰叁拾肆元伍角整'],
                'fields after ' + name);
    expectEqual(readClipboard(), held, 'clipboard after ' + name);
    await page.keyboard.press('Escape');
    await noticeClosed();
  }
});

test('a browser that refuses the clipboard: Paste-and-copy says so, Copy never reads as copied', async () => {
  if (engine() === 'firefox') {
    skip('a refusal is set through CDP\'s permissions; Firefox has none to deny (its refusal is the user ' +
         'closing its Paste pop-up, which this profile answers for the whole run)');
  }
  const context = await browser.createBrowserContext();
  const cdp = await browser.target().createCDPSession();
  for (const name of ['clipboard-read', 'clipboard-write']) {
    await cdp.send('Browser.setPermission', {permission: {name}, setting: 'denied', browserContextId: context.id});
  }
  const other = await context.newPage();
  try {
    await other.goto(pageUrl);
    await other.waitForFunction(() => document.documentElement.dataset.ready === '1', {timeout: kDeadline});
    await setClipboard('5');
    await other.click('#paste-copy');
    await other.waitForFunction(() => document.getElementById('notice').open, {timeout: kDeadline});
    expectEqual(await other.$eval('#notice-text', (e) => e.textContent), kNotAllowed, 'message');
    expectEqual(readClipboard(), '5', 'clipboard');
    await other.keyboard.press('Escape');
    await other.waitForFunction(() => !document.getElementById('notice').open, {timeout: kDeadline});
    // The write is rejected: the message says the text was not placed.
    await other.click('#lower');
    await other.keyboard.type('12');
    await other.click('#copy');
    await other.waitForFunction(() => document.getElementById('notice').open, {timeout: kDeadline});
    expectEqual(await other.$eval('#notice-text', (e) => e.textContent),
                '抱歉，大写金额未能放到剪贴板上。\n请按“复制”再试一次。', 'message for a rejected copy');
    expectEqual(readClipboard(), '5', 'clipboard after the rejected copy');
    await other.keyboard.press('Escape');
    await other.waitForFunction(() => !document.getElementById('notice').open, {timeout: kDeadline});
    await other.click('#date');
    await other.keyboard.type('2026-01-15');
    await other.click('#date-copy');
    await other.waitForFunction(() => document.getElementById('notice').open, {timeout: kDeadline});
    expectEqual(await other.$eval('#notice-text', (e) => e.textContent),
                '抱歉，大写日期未能放到剪贴板上。\n请按“复制”再试一次。', 'message for a rejected copy of a date');
    expectEqual(readClipboard(), '5', 'clipboard after the rejected copy of a date');
  } finally {
    await context.close();
  }
});

test('About: six lines, the address a link that opens a new tab', async () => {
  await fresh();
  await page.click('#about');
  const shown = await noticeShown();
  expectEqual(shown.caption, '关于...', 'caption');
  expectEqual(shown.text.split('\n'), ['岚溪塔沃克 v1.1.2', '', '如果您有任何意见或建议，请与我联系。', '',
                                       '岚溪阁:https://talvok.example/', '作者邮箱:talvok@talvok.example'], 'lines');
  expectEqual(await page.$eval('#notice-text a', (a) => [a.href, a.target, a.rel]),
              ['https://talvok.example/', '_blank', 'noopener noreferrer'], 'link');
  await page.keyboard.press('Enter');
  await noticeClosed();
});

test('the keyboard alone: Tab through the controls, Space on a button', async () => {
  await fresh();
  const order = [];
  for (let i = 0; i < 5; ++i) {
    await page.keyboard.press('Tab');
    order.push(await focused());
  }
  expectEqual(order, ['upper', 'copy', 'paste-copy', 'about', 'reading'], 'tab order');
  // On through the date group; the picker takes one stop per part.
  await page.click('#date');
  const dates = [];
  for (let i = 0; i < 8 && dates[dates.length - 1] !== 'date-copy'; ++i) {
    await page.keyboard.press('Tab');
    const id = await focused();
    if (dates[dates.length - 1] !== id) dates.push(id);
  }
  expectEqual(dates, ['date-picker', 'date-upper', 'date-copy'], 'tab order in the date group');
  await page.click('#reading');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  await page.keyboard.press('Space');
  expectEqual((await noticeShown()).caption, '关于...', 'About from the keyboard');
  await page.keyboard.press('Escape');
  await noticeClosed();
  expectEqual(await focused(), 'about', 'focus back on the button');
});

test('reading back: the digits, or why and at which character', async () => {
  await fresh();
  const rows = [
    ['壹仟贰佰叁拾肆元伍角陆分', '1234.56', 0],
    ['人民币：壹万元整', '10000', 0],
    ['壹元零零伍分', '第4个字「零」：两个「零」连写', 'kDoubleZero'],
    ['一元整', '第1个字「一」：「一」是普通数字，应写大写数字', 'kEverydayNumeral'],
    ['壹仟玖元', '第3个字「玖」：此处按规定应写「零」', 'kMissingZero'],
    ['壹元伍', '在文字末尾：数字后缺少「角」或「分」', 'kMissingUnit'],
    ['壹拾元', '在文字末尾：「元」后缺少「整」', 'kMissingZheng'],
  ];
  for (const [text, want] of rows) {
    await page.click('#reading', {clickCount: 3});
    await page.keyboard.press('Delete');
    await page.keyboard.sendCharacter(text);  // as an input method commits it
    await page.waitForFunction((w) => document.getElementById('reading-result').textContent === w,
                               {timeout: kDeadline}, want).catch(async () => {
      throw new Error(`${text}: got ${await page.$eval('#reading-result', (e) => e.textContent)}, want ${want}`);
    });
  }
});

// The cheque-date group.
const dateShown = (upper, result) => page.waitForFunction(
    (u, r) => document.getElementById('date-upper').value === u &&
              document.getElementById('date-result').textContent === r,
    {timeout: kDeadline}, upper, result).catch(async () => {
  const got = await page.evaluate(() => [document.getElementById('date-upper').value,
                                         document.getElementById('date-result').textContent]);
  throw new Error(`date shows ${JSON.stringify(got)}, want ${JSON.stringify([upper, result])}`);
});
async function typeDate(keys, {composed = false} = {}) {
  await page.click('#date', {clickCount: 3});
  await page.keyboard.press('Delete');
  if (composed) {
    await page.keyboard.sendCharacter(keys);  // as an input method commits it
  } else {
    await page.keyboard.type(keys);
  }
}

test('cheque dates: the rule\'s examples, typed in each form, with accessible names', async () => {
  await fresh();
  const rows = [
    ['2026-01-15', false, '贰零贰陆年零壹月壹拾伍日', '2026-01-15'],
    ['2026/10/20', false, '贰零贰陆年零壹拾月零贰拾日', '2026-10-20'],
    ['2026.3.1', false, '贰零贰陆年叁月零壹日', '2026-03-01'],
    ['20261117', false, '贰零贰陆年壹拾壹月壹拾柒日', '2026-11-17'],
    ['2026年12月31日', true, '贰零贰陆年壹拾贰月叁拾壹日', '2026-12-31'],
    ['2024-2-29', false, '贰零贰肆年零贰月贰拾玖日', '2024-02-29'],
  ];
  for (const [typed, composed, upper, iso] of rows) {
    await typeDate(typed, {composed});
    await dateShown(upper, '');
    expectEqual(await value('date-picker'), iso, 'the picker after ' + typed);
  }
  // Last: Firefox skips it here (likeChromium).
  const snapshot = await page.accessibility.snapshot({interestingOnly: true});
  const names = [];
  (function walk(n) {
    if (['textbox', 'button', 'Date'].includes(n.role)) names.push(n.role + ':' + n.name);
    // Not into the picker: its own parts are named by the browser's locale.
    if (n.role !== 'Date') (n.children || []).forEach(walk);
  })(snapshot);
  // The date group's four, wherever the groups after it begin.
  const dateAt = names.indexOf('textbox:小写日期');
  expectEqual(names.slice(dateAt, dateAt + 4), ['textbox:小写日期', 'Date:从日历选择日期', 'textbox:大写日期', 'button:复制'],
              'the date group\'s controls');
});

test('cheque dates: the picker fills the field', async () => {
  await fresh();
  await typeDate('2026-1-15');
  await dateShown('贰零贰陆年零壹月壹拾伍日', '');
  // Into the picker from the field with Tab, its parts typed in the order
  // the browser's locale shows them.
  await page.keyboard.press('Tab');
  expectEqual(await focused(), 'date-picker', 'focus after Tab');
  const order = await page.evaluate(() => new Intl.DateTimeFormat(undefined, {year: 'numeric', month: '2-digit',
                                                                             day: '2-digit'})
      .formatToParts(new Date(2026, 0, 15)).filter((p) => p.type !== 'literal').map((p) => p.type));
  const parts = {year: '2026', month: '10', day: '20'};
  for (const part of order) await page.keyboard.type(parts[part]);
  await dateShown('贰零贰陆年零壹拾月零贰拾日', '');
  expectEqual(await value('date'), '2026-10-20', 'the field filled by the picker');
  // ArrowDown steps back the part last typed; the field follows.
  const stepped = {year: ['2025-10-20', '贰零贰伍年零壹拾月零贰拾日'], month: ['2026-09-20', '贰零贰陆年玖月零贰拾日'],
                   day: ['2026-10-19', '贰零贰陆年零壹拾月壹拾玖日']}[order[order.length - 1]];
  await page.keyboard.press('ArrowDown');
  await dateShown(stepped[1], '');
  expectEqual([await value('date'), await focused()], [stepped[0], 'date-picker'], 'after ArrowDown');
});

test('cheque dates: a refused 29 February says why and copies nothing', async () => {
  await fresh();
  await setClipboard('before');
  await typeDate('2026-02-29');
  await dateShown('', '2026年没有2月29日');
  expectEqual(await page.$eval('#date-result', (e) => e.className), 'refused', 'shown as refused');
  expectEqual(await value('date-picker'), '', 'the picker holds no date');
  await page.click('#date-copy');
  expectEqual(await noticeShown(), {caption: 'Talvok', text: '抱歉，该日期有误，未复制。\n2026年没有2月29日'}, 'message');
  expectEqual(readClipboard(), 'before', 'clipboard');
  await page.keyboard.press('Escape');
  await noticeClosed();
  // Refused where it is written wrong, at its character; nothing to copy.
  await typeDate('2026-12/17');
  await dateShown('', '第8个字「/」：前后分隔符不同');
  await typeDate('2026/4/31');
  await dateShown('', '4月只有30天');
  await page.click('#date', {clickCount: 3});
  await page.keyboard.press('Delete');
  await dateShown('', '');
  await page.keyboard.press('Enter');
  expectEqual((await noticeShown()).text, '请先填写出票日期。', 'Enter with no date');
  expectEqual(readClipboard(), 'before', 'clipboard after Enter with no date');
  await page.keyboard.press('Escape');
  await noticeClosed();
  expectEqual(await focused(), 'date', 'focus after the message');
});

test('cheque dates: Copy and Enter put the uppercase date on the clipboard', async () => {
  await fresh();
  await setClipboard('before');
  await typeDate('20261217');
  await dateShown('贰零贰陆年壹拾贰月壹拾柒日', '');
  await page.click('#date-copy');
  expectEqual(await noticeShown(), {caption: '恭喜', text: '复制成功！'}, 'message');
  expectEqual(readClipboard(), '贰零贰陆年壹拾贰月壹拾柒日', 'clipboard after Copy');
  await page.keyboard.press('Enter');
  await noticeClosed();
  expectEqual(await focused(), 'date-copy', 'focus after the message');
  await typeDate('2026-1-5');
  await page.keyboard.press('Enter');
  expectEqual((await noticeShown()).text, '复制成功！', 'message after Enter');
  expectEqual(readClipboard(), '贰零贰陆年零壹月零伍日', 'clipboard after Enter');
  await page.keyboard.press('Escape');
  await noticeClosed();
  // The amount's Copy still copies the amount.
  await page.click('#lower');
  await page.keyboard.type('5');
  await page.click('#copy');
  expectEqual((await noticeShown()).text, '复制成功！', 'the amount\'s message');
  expectEqual(readClipboard(), '伍元整', 'the amount on the clipboard');
  await page.keyboard.press('Escape');
  await noticeClosed();
});

test('nothing is cut on a phone-sized screen', async () => {
  await page.setViewport({width: 360, height: 640});
  try {
    await fresh();
    await page.keyboard.type('999999999999.99');
    await upperIs('玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分');
    await page.click('#reading');
    await page.keyboard.sendCharacter('壹仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元零玖分整');
    await page.click('#date');
    await page.keyboard.sendCharacter('2026年12月17日');
    await page.waitForFunction(() => document.getElementById('date-upper').value === '贰零贰陆年壹拾贰月壹拾柒日',
                               {timeout: kDeadline});
    const cut = await page.evaluate(() => {
      const out = [];
      if (document.documentElement.scrollWidth > window.innerWidth) out.push('the page scrolls sideways');
      for (const e of document.querySelectorAll('main *')) {
        const r = e.getBoundingClientRect();
        if (r.width && (r.left < 0 || r.right > window.innerWidth)) out.push(e.id || e.tagName);
        // A text field scrolls its text, except the uppercase date, which is
        // shown whole (the longest, 13 characters, is typed above).
        const scrolls = e.tagName === 'INPUT' && e.id !== 'date-upper';
        if ((e.tagName === 'TEXTAREA' || e.tagName === 'INPUT' || e.tagName === 'OUTPUT') &&
            (e.scrollHeight > e.clientHeight + 1 || (!scrolls && e.scrollWidth > e.clientWidth + 1))) {
          out.push(e.id + ' hides part of its text');
        }
      }
      return out;
    });
    expectEqual(cut, [], 'cut at 360 px');
  } finally {
    await page.setViewport(null);
  }
});

test('no network request, from a file and from a static server', async () => {
  // From the file: the document and nothing else.
  requests = [];
  await fresh();
  await page.keyboard.type('12');
  await upperIs('壹拾贰元整');
  // The date picker's icon is a data: image of the browser's own: no request.
  // Firefox's BiDi reports no file: load, the document's own among them;
  // every other request it does report (the server's below).
  expectEqual(requests.filter((url) => !url.startsWith('data:')), engine() === 'firefox' ? [] : [pageUrl],
              'requests from the file');
  // From a server: one request for the page; a request the page tries is
  // refused by its Content-Security-Policy before it leaves.
  const served = [];
  const server = http.createServer((req, res) => {
    served.push(req.url);
    if (req.url === '/talvok.html') {
      res.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
      res.end(fs.readFileSync(pagePath));
    } else {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  try {
    const url = `http://127.0.0.1:${server.address().port}/talvok.html`;
    requests = [];
    await page.goto(url);
    await page.waitForFunction(() => document.documentElement.dataset.ready === '1', {timeout: kDeadline});
    await page.keyboard.type('12');
    await upperIs('壹拾贰元整');
    const fetched = await page.evaluate(() => fetch('/probe').then(() => 'fetched', (e) => e.name));
    expectEqual(fetched, 'TypeError', 'a fetch from the page');
    expectEqual(served, ['/talvok.html'], 'requests the server saw');
    expectEqual(requests.filter((u) => !u.startsWith('data:')), [url], 'requests the browser reported');
  } finally {
    server.close();
  }
});

// Reading back: an uppercase date, as a bank takes it and strictly.
const resultIs = (id, want) => page.waitForFunction(
    (i, w) => document.getElementById(i).textContent === w, {timeout: kDeadline}, id, want).catch(async () => {
  throw new Error(`${id} shows ${JSON.stringify(await page.$eval('#' + id, (e) => e.textContent))}, want ` +
                  JSON.stringify(want));
});
async function commitInto(id, text) {
  await page.click('#' + id, {clickCount: 3});
  await page.keyboard.press('Delete');
  await page.keyboard.sendCharacter(text);  // as an input method commits it
}
test('uppercase dates read back: as a bank takes them, strictly, refused with the reason', async () => {
  await fresh();
  expectEqual(await page.$eval('#date-reading', (e) => [e.closest('fieldset').id, e.labels[0].textContent]),
              ['dates', '大写日期文字'], 'in the date group, labelled');
  const rows = [
    // [text, strict, shown, refused]
    ['贰零贰陆年零壹月壹拾伍日', false, '2026-01-15', false],
    ['贰零贰陆年壹月拾伍日', false, '2026-01-15', false],
    ['貳零貳陸年零壹拾月零贰拾日', false, '2026-10-20', false],
    ['贰零贰陆年零壹月壹拾伍日', true, '2026-01-15', false],
    ['贰零贰陆年壹月拾伍日', true, '第6个字「壹」：此处按规定应写「零」', true],
    ['貳零貳陸年零壹拾月零贰拾日', true, '第1个字「貳」：繁体字「貳」', true],
    ['贰零贰陆年零贰月贰拾玖日', false, '2026年没有2月29日', true],
    ['二零二六年一月一日', false, '第1个字「二」：「二」是普通数字，应写大写数字', true],
    ['贰零贰陆年零壹月壹拾伍', false, '在文字末尾：缺少「日」', true],
  ];
  for (const [text, strict, want, refused] of rows) {
    if (await page.$eval('#date-strict', (e) => e.checked) !== strict) await page.click('#date-strict');
    await commitInto('date-reading', text);
    await resultIs('date-reading-result', want);
    expectEqual(await page.$eval('#date-reading-result', (e) => e.classList.contains('refused')), refused,
                'shown as refused: ' + text);
  }
  // The choice reads the text again.
  await commitInto('date-reading', '贰零贰陆年壹月拾伍日');
  await resultIs('date-reading-result', '2026-01-15');
  await page.click('#date-strict');
  await resultIs('date-reading-result', '第6个字「壹」：此处按规定应写「零」');
  await page.click('#date-strict');
  await resultIs('date-reading-result', '2026-01-15');
});

// Reading back: nothing is read while an input method composes.
test('a composition in the readings is read once it is committed', async () => {
  await fresh();
  const cdp = await page.createCDPSession();
  for (const [id, steps, committed, want] of [
    ['reading', ['y', 'yi', '壹'], '壹元整', '1'],
    ['date-reading', ['e', 'er', '贰零'], '贰零贰陆年零壹月壹拾伍日', '2026-01-15'],
  ]) {
    await page.click('#' + id);
    for (const step of steps) {
      await cdp.send('Input.imeSetComposition', {text: step, selectionStart: step.length, selectionEnd: step.length});
      await page.waitForFunction((i, t) => document.getElementById(i).value === t, {timeout: kDeadline}, id, step);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r))));
      expectEqual(await page.$eval(`#${id}-result`, (e) => e.textContent), '', `${id} while composing ${step}`);
    }
    await cdp.send('Input.insertText', {text: committed});
    await resultIs(id + '-result', want);
    expectEqual(await value(id), committed, id + ' after the commit');
  }
  await cdp.detach();
});

// Reading back: each result copied by its own Copy, or by Enter in its field.
test('the readings\' results copied; a refused or empty reading copies nothing', async () => {
  await fresh();
  await setClipboard('before');
  await commitInto('reading', '壹仟贰佰叁拾肆元伍角陆分');
  await resultIs('reading-result', '1234.56');
  await page.click('#reading-copy');
  expectEqual(await noticeShown(), {caption: '恭喜', text: '复制成功！'}, 'message for the amount');
  expectEqual(readClipboard(), '1234.56', 'the amount read back on the clipboard');
  await page.keyboard.press('Enter');
  await noticeClosed();
  expectEqual(await focused(), 'reading-copy', 'focus after the message');
  await commitInto('date-reading', '贰零贰陆年零壹拾月零贰拾日');
  await resultIs('date-reading-result', '2026-10-20');
  await page.keyboard.press('Enter');
  expectEqual((await noticeShown()).text, '复制成功！', 'message for the date');
  expectEqual(readClipboard(), '2026-10-20', 'the date read back on the clipboard');
  await page.keyboard.press('Escape');
  await noticeClosed();
  await page.click('#date-reading-copy');
  expectEqual((await noticeShown()).text, '复制成功！', 'message for the date\'s Copy');
  await page.keyboard.press('Escape');
  await noticeClosed();

  await setClipboard('before');
  await commitInto('reading', '壹元零零伍分');
  await resultIs('reading-result', '第4个字「零」：两个「零」连写');
  await page.click('#reading-copy');
  expectEqual(await noticeShown(), {caption: 'Talvok', text: '抱歉，该大写文字有误，未复制。\n第4个字「零」：两个「零」连写'},
              'message for a refused amount');
  await page.keyboard.press('Escape');
  await noticeClosed();
  await page.click('#date-reading', {clickCount: 3});
  await page.keyboard.press('Delete');
  await resultIs('date-reading-result', '');
  await page.click('#date-reading-copy');
  expectEqual((await noticeShown()).text, '请先填写要读的大写文字。', 'message with nothing read');
  await page.keyboard.press('Escape');
  await noticeClosed();
  expectEqual(readClipboard(), 'before', 'clipboard after the refused and the empty');
});

// Every reader told: one polite region, carrying the latest result.
test('the live region tells the uppercase and the refusals; the fields themselves are not live', async () => {
  await fresh();
  expectEqual(await page.$eval('#announcer', (e) => [e.getAttribute('aria-live'), e.getBoundingClientRect().width <= 1]),
              ['polite', true], 'the region, unseen');
  expectEqual(await page.evaluate(() => [...document.querySelectorAll('h1')].map((h) => h.textContent)),
              [await page.title()], 'the page headed by its caption, for a screen reader\'s outline');
  expectEqual(await page.$$eval('output', (all) => all.map((e) => e.getAttribute('aria-live'))),
              ['off', 'off', 'off', 'off'], 'the results, told through the region only');
  const told = (want) => page.waitForFunction((w) => document.getElementById('announcer').textContent === w,
                                              {timeout: kDeadline}, want).catch(async () => {
    throw new Error(`the region tells ${JSON.stringify(await page.$eval('#announcer', (e) => e.textContent))}, ` +
                    `want ${JSON.stringify(want)}`);
  });
  await page.keyboard.type('1234.56');
  await told('壹仟贰佰叁拾肆元伍角陆分');
  await commitInto('reading', '壹拾元');
  await told('在文字末尾：「元」后缺少「整」');
  await typeInto('date', '2026-02-29');
  await told('2026年没有2月29日');
  await commitInto('date-reading', '贰零贰陆年零壹月壹拾伍日');
  await told('2026-01-15');
});

// Touch targets: a finger's height on a phone.
test('at 360 px every button and input is at least 44 px high', async () => {
  await page.setViewport({width: 360, height: 640});
  try {
    await fresh();
    await page.click('#about');
    await noticeShown();
    const low = await page.$$eval('button, input, textarea', (all) => all.map((e) => [e.id, e.getBoundingClientRect().height])
        .filter(([, h]) => h < 44));
    expectEqual(low, [], 'lower than 44 px');
    await page.keyboard.press('Escape');
    await noticeClosed();
  } finally {
    await page.setViewport(null);
  }
});

// Print: the texts and the results, no controls.
test('printed: no buttons, no picker, no placeholder; the texts and results are', async () => {
  await fresh();
  await page.keyboard.type('12');
  await page.emulateMediaType('print');
  try {
    const shown = await page.evaluate(() => {
      const displayed = (e) => e.getClientRects().length > 0;
      return {
        controls: [...document.querySelectorAll('button, #date-picker, #date-strict')].filter(displayed).map((e) => e.id),
        texts: ['lower', 'upper', 'reading-result', 'date', 'date-upper', 'date-reading-result']
            .filter((id) => !displayed(document.getElementById(id))),
        placeholder: getComputedStyle(document.getElementById('date'), '::placeholder').color,
      };
    });
    expectEqual(shown, {controls: [], texts: [], placeholder: 'rgba(0, 0, 0, 0)'}, 'printed');
  } finally {
    await page.emulateMediaType(null);
  }
});

// The dark scheme: focus ring and placeholder contrast (WCAG).
function contrast(a, b) {
  const luminance = (rgb) => {
    const [r, g, bl] = rgb.map((c) => (c /= 255) <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
}
test('dark: the focus ring 3:1 against the background, the placeholder 4.5:1', async () => {
  await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: 'dark'}]);
  try {
    await fresh();
    // The colours of the focused control: its ring, what lies around it and
    // under its own text (the first opaque background up from there).
    const colours = () => page.evaluate(() => {
      const rgb = (text) => text.match(/[\d.]+/g).map(Number);
      const opaque = (e) => {
        for (; e; e = e.parentElement) {
          const c = rgb(getComputedStyle(e).backgroundColor);
          if (c.length === 3 || c[3] === 1) return c.slice(0, 3);
        }
        return [255, 255, 255];
      };
      const e = document.activeElement, style = getComputedStyle(e);
      return {id: e.id, ring: rgb(style.outlineColor), style: style.outlineStyle, around: opaque(e.parentElement),
              field: opaque(e), placeholder: rgb(getComputedStyle(e, '::placeholder').color)};
    });
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    const button = await colours();
    await page.click('#date');
    const date = await colours();
    for (const c of [button, date]) {
      expectEqual([c.id, c.style, contrast(c.ring.slice(0, 3), c.around) >= 3], [c.id, 'solid', true],
                  `ring ${c.ring} on ${c.id} against ${c.around}`);
    }
    expectEqual([date.placeholder.length === 3 || date.placeholder[3] === 1,
                 contrast(date.placeholder.slice(0, 3), date.field) >= 4.5], [true, true],
                `placeholder ${date.placeholder} against ${date.field}`);
    expectEqual(button.id, 'copy', 'the button focused');
  } finally {
    await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: 'light'}]);
  }
});

// The picker: the field beside it shows the date as YYYY-MM-DD, whatever
// language the page's own script is told (chromium draws the picker in the
// language of its installed UI, here en-US).
test('a date picked shows as YYYY-MM-DD in the field whatever the locale', async () => {
  await fresh();
  const order = await page.evaluate(() => new Intl.DateTimeFormat(undefined, {year: 'numeric', month: '2-digit',
                                                                             day: '2-digit'})
      .formatToParts(new Date(2026, 0, 15)).filter((p) => p.type !== 'literal').map((p) => p.type));
  const cdp = await page.createCDPSession();
  try {
    for (const locale of ['de-DE', 'zh-CN', 'en-US']) {
      await cdp.send('Emulation.setLocaleOverride', {locale});
      await fresh();
      expectEqual(await page.evaluate(() => Intl.DateTimeFormat().resolvedOptions().locale), locale,
                  'the locale the page is told');
      await page.click('#date');
      await page.keyboard.press('Tab');
      expectEqual(await focused(), 'date-picker', 'focus after Tab');
      const parts = {year: '2026', month: '10', day: '20'};
      for (const part of order) await page.keyboard.type(parts[part]);
      await dateShown('贰零贰陆年零壹拾月零贰拾日', '');
      expectEqual(await value('date'), '2026-10-20', 'the field in ' + locale);
    }
  } finally {
    await cdp.send('Emulation.setLocaleOverride', {});
    await cdp.detach();
  }
});

// Ctrl+V into 小写金额, full-width input, and the clipboard's slow answers.
const lowerMessage = () => page.$eval('#lower-message', (e) => e.textContent);
// Presses one key or a chord written as 'Control+a'.
async function chord(keys) {
  const parts = keys.split('+');
  for (const k of parts.slice(0, -1)) await page.keyboard.down(k);
  await page.keyboard.press(parts[parts.length - 1]);
  for (const k of parts.slice(0, -1).reverse()) await page.keyboard.up(k);
}
// Once the page is idle again, the last key's events have been handled.
const settled = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => setTimeout(r))));

test('Ctrl+V in 小写金额: each kind of cell goes in as its amount, in place of the selection', async () => {
  const rows = [
    // [typed first, keys that place the caret or select, the clipboard, the field after, caret after]
    ['', [], '¥1,234.50\n', '1234.50', [7, 7]],
    ['', [], '￥1,234.50\r\n', '1234.50', [7, 7]],
    ['99', ['Control+a'], '1,234.50', '1234.50', [7, 7]],
    ['1299', ['Shift+ArrowLeft', 'Shift+ArrowLeft'], ' 34', '1234', [4, 4]],
    ['.5', ['Home'], ' 1 234', '1234.5', [4, 4]],
  ];
  const uppers = {'1234.50': '壹仟贰佰叁拾肆元伍角整', '1234': '壹仟贰佰叁拾肆元整', '1234.5': '壹仟贰佰叁拾肆元伍角整'};
  for (const [typed, moves, cell, want, caret] of rows) {
    await fresh();
    await page.keyboard.type(typed);
    for (const move of moves) await chord(move);
    await setClipboard(cell);
    await chord('Control+v');
    const what = `${JSON.stringify(cell)} into ${JSON.stringify(typed)}`;
    await page.waitForFunction((w) => document.getElementById('lower').value === w, {timeout: kDeadline}, want)
        .catch(async () => { throw new Error(`${what}: got ${JSON.stringify(await value('lower'))}, want ${want}`); });
    expectEqual([await value('upper'), await selection(), await lowerMessage()], [uppers[want], caret, ''], what);
  }
  // A paste goes through the editor: Ctrl+Z takes it back.
  await chord('Control+z');
  await upperIs('零元伍角整');
  expectEqual(await value('lower'), '.5', 'after Ctrl+Z');
});

test('a refused Ctrl+V keeps the text and the caret, and the line under the field says why', async () => {
  expectEqual(await page.$eval('#lower-message', (e) => [e.getAttribute('aria-live'), e.closest('fieldset').id]),
              ['off', 'convert'], 'the line, told through the polite region');
  const rows = [
    // [typed first, keys that place the caret or select, the clipboard, selection after, why]
    ['12', ['Home', 'ArrowRight'], 'abc', [1, 1], '未粘贴：只能输入数字和小数点'],
    ['12', ['Control+a'], '1234,50', [0, 2], '未粘贴：只能输入数字和小数点'],
    ['123456789012', [], '3', [12, 12], '未粘贴：整数最多12位'],
    ['1.2', [], '34', [3, 3], '未粘贴：小数最多两位'],
    ['1.5', ['Home'], '2.', [0, 0], '未粘贴：只能有一个小数点'],
    ['12', [], '１２', [2, 2], '未粘贴：只能输入数字和小数点'],
    ['12', ['Shift+Home'], '\n', [0, 2], '剪贴板中没有可粘贴的金额。'],
  ];
  for (const [typed, moves, cell, want, why] of rows) {
    await fresh();
    await page.keyboard.type(typed);
    const upper = await value('upper');
    for (const move of moves) await chord(move);
    await setClipboard(cell);
    await chord('Control+v');
    const what = `${JSON.stringify(cell)} into ${JSON.stringify(typed)}`;
    await page.waitForFunction((w) => document.getElementById('lower-message').textContent === w,
                               {timeout: kDeadline}, why)
        .catch(async () => { throw new Error(`${what}: the line says ${JSON.stringify(await lowerMessage())}`); });
    expectEqual([await value('lower'), await value('upper'), await selection()], [typed, upper, want], what);
    await page.waitForFunction((w) => document.getElementById('announcer').textContent === w, {timeout: kDeadline},
                               why).catch(() => { throw new Error(`${what}: not told through the region`); });
    // The next edit that is kept clears the line.
    await page.keyboard.press('End');
    await page.keyboard.press('Backspace');
    await settled();
    expectEqual(await lowerMessage(), '', 'the line after Backspace, ' + what);
  }
});

test('input methods: full-width digits and points count as ASCII; other refused input is told once', async () => {
  await fresh();
  const cdp = await page.createCDPSession();
  // As an input method does it: a composition, then the text committed.
  async function compose(id, text) {
    await page.click('#' + id, {clickCount: 3});
    await page.keyboard.press('Delete');
    await cdp.send('Input.imeSetComposition', {text, selectionStart: text.length, selectionEnd: text.length});
    await cdp.send('Input.insertText', {text});
  }
  const rows = [
    // [field, committed, the field after, its result, the line under 小写金额]
    ['lower', '１２３４．５６', '1234.56', '壹仟贰佰叁拾肆元伍角陆分', ''],
    ['lower', '１２。５', '12.5', '壹拾贰元伍角整', ''],
    ['date', '２０２６．１．１５', '2026.1.15', '贰零贰陆年零壹月壹拾伍日', ''],
    ['date', '２０２６年１２月１７日', '2026年12月17日', '贰零贰陆年壹拾贰月壹拾柒日', ''],
    ['lower', '１２ａ', '', '', '只能输入数字和小数点'],
  ];
  try {
    for (const [id, committed, want, result, line] of rows) {
      await compose(id, committed);
      const shown = id === 'lower' ? 'upper' : 'date-upper';
      await page.waitForFunction((i, w, s, r) => document.getElementById(i).value === w &&
                                                 document.getElementById(s).value === r,
                                 {timeout: kDeadline}, id, want, shown, result).catch(async () => {
        throw new Error(`${committed}: got ${JSON.stringify([await value(id), await value(shown)])}`);
      });
      expectEqual(await lowerMessage(), line, 'the line after ' + committed);
    }
  } finally {
    await cdp.detach();
  }
  // Typed: a refused key is told once, however often it is pressed, and the
  // next key that is kept clears it.
  await fresh();
  await page.evaluate(() => {
    window.lineWrites = 0;
    new MutationObserver((m) => { window.lineWrites += m.length; })
        .observe(document.getElementById('lower-message'), {childList: true, characterData: true, subtree: true});
  });
  await page.keyboard.type('1abc');
  await settled();
  expectEqual([await value('lower'), await lowerMessage(), await page.evaluate(() => window.lineWrites)],
              ['1', '只能输入数字和小数点', 1], 'after 1abc');
  await page.keyboard.type('.123');
  await settled();
  expectEqual([await value('lower'), await lowerMessage()], ['1.12', '小数最多两位'], 'after .123');
  await page.keyboard.press('Backspace');
  await settled();
  expectEqual([await value('lower'), await lowerMessage()], ['1.1', ''], 'after Backspace');
});

test('a page over plain http from another address: Paste-and-copy says to paste; Ctrl+V converts', async () => {
  const address = Object.values(os.networkInterfaces()).flat()
      .find((a) => a.family === 'IPv4' && !a.internal);
  if (!address) {
    console.log('      (skipped: this machine has no address but its loopback)');
    return;
  }
  const server = http.createServer((req, res) => {
    res.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
    res.end(fs.readFileSync(pagePath));
  });
  await new Promise((r) => server.listen(0, address.address, r));
  try {
    await page.goto(`http://${address.address}:${server.address().port}/talvok.html`);
    await page.waitForFunction(() => document.documentElement.dataset.ready === '1', {timeout: kDeadline});
    expectEqual(await page.evaluate(() => [window.isSecureContext, !!navigator.clipboard]), [false, false],
                'no Clipboard API over http');
    await setClipboard('¥1,234.50\n');
    await page.click('#paste-copy');
    expectEqual(await noticeShown(), {caption: 'Talvok', text: kNotAllowed}, 'message');
    await page.keyboard.press('Escape');
    await noticeClosed();
    await page.click('#lower');
    await chord('Control+v');
    await upperIs('壹仟贰佰叁拾肆元伍角整');
    expectEqual(await value('lower'), '1234.50', 'the field after Ctrl+V');
  } finally {
    server.close();
  }
});

test('the clipboard\'s slow answers: an empty read after the question, a write after the click\'s moment', async () => {
  // This chromium denies a permission prompt at once (it runs under
  // automation), so the question is stood in for: the read waits until the
  // test answers it, with the permission reading 'prompt' until then, and a
  // write is refused once the click's activation has run out, as firefox
  // refuses it after its paste pop-up.
  if (engine() === 'firefox') skip('the question is answered over CDP, which puppeteer speaks to chromium only');
  const other = await browser.newPage();
  // Answered without a user gesture (puppeteer's evaluate gives one).
  const cdp = await other.createCDPSession();
  await other.evaluateOnNewDocument(() => {
    let state = 'prompt';
    const query = navigator.permissions.query.bind(navigator.permissions);
    navigator.permissions.query = (d) => (d.name === 'clipboard-read' ? Promise.resolve({state}) : query(d));
    const clipboard = navigator.clipboard, write = clipboard.writeText.bind(clipboard);
    // `late`: once the click's activation has run out (the page's own
    // clock: puppeteer's calls give the page a fresh one).
    clipboard.readText = () => new Promise((resolve) => {
      window.answer = (text, late) => {
        if (late && navigator.userActivation.isActive) return setTimeout(window.answer, 50, text, late);
        state = 'granted';
        resolve(text);
      };
    });
    clipboard.writeText = (text) => (navigator.userActivation.isActive ? write(text)
        : Promise.reject(new DOMException('no user activation', 'NotAllowedError')));
  });
  const rows = [
    // [the read's answer, answered once the activation has run out, message, fields after]
    ['', false, '没有读到文字：剪贴板可能是空的，也可能是浏览器等您确认时放弃了读取。\n如果剪贴板中有金额，请再按一次“粘贴复制”。',
     ['12', '壹拾贰元整']],
    ['¥1,234.50\n', true, '大写金额未能放到剪贴板上：浏览器只在点按后的片刻内允许写入。\n金额已转换，请按“复制”。',
     ['1234.50', '壹仟贰佰叁拾肆元伍角整']],
  ];
  try {
    for (const [answer, late, message, fields] of rows) {
      await other.goto(pageUrl);
      await other.waitForFunction(() => document.documentElement.dataset.ready === '1', {timeout: kDeadline});
      await other.keyboard.type('12');
      await setClipboard('before');
      await other.click('#paste-copy');
      await other.waitForFunction(() => window.answer, {timeout: kDeadline});
      await cdp.send('Runtime.evaluate', {expression: `window.answer(${JSON.stringify(answer)}, ${late})`});
      await other.waitForFunction(() => document.getElementById('notice').open, {timeout: kDeadline});
      expectEqual(await other.$eval('#notice-text', (e) => e.textContent), message, 'message for ' + JSON.stringify(answer));
      expectEqual(await other.evaluate(() => [document.getElementById('lower').value, document.getElementById('upper').value]),
                  fields, 'fields for ' + JSON.stringify(answer));
      expectEqual(readClipboard(), 'before', 'clipboard for ' + JSON.stringify(answer));
      await other.keyboard.press('Escape');
      await other.waitForFunction(() => !document.getElementById('notice').open, {timeout: kDeadline});
    }
    // The one action the message names finishes the job.
    await other.click('#copy');
    await other.waitForFunction(() => document.getElementById('notice').open, {timeout: kDeadline});
    expectEqual(await other.$eval('#notice-text', (e) => e.textContent), '复制成功！', 'message after 复制');
    expectEqual(readClipboard(), '壹仟贰佰叁拾肆元伍角整', 'clipboard after 复制');
  } finally {
    await cdp.detach();
    await other.close();
  }
});

// The module shipped gzipped: a browser without DecompressionStream.
test('a browser that cannot inflate the module says so in the page', async () => {
  const {identifier} = await page.evaluateOnNewDocument(() => { delete window.DecompressionStream; });
  try {
    await page.goto(pageUrl);
    await page.waitForFunction(() => document.body.textContent.startsWith('Talvok: '), {timeout: kDeadline});
    expectEqual(await page.evaluate(() => document.documentElement.dataset.ready), undefined, 'ready');
  } finally {
    await page.removeScriptToEvaluateOnNewDocument(identifier);
  }
});

// The column group (批量转换).
const columnShown = (upper, status) => page.waitForFunction(
    (u, s) => document.querySelector('#column-upper pre').textContent === u &&
              document.getElementById('column-status').textContent === s,
    {timeout: kDeadline}, upper, status).catch(async () => {
  const got = await page.evaluate(() => [document.querySelector('#column-upper pre').textContent,
                                         document.getElementById('column-status').textContent]);
  throw new Error(`column shows ${JSON.stringify(got)}, want ${JSON.stringify([upper, status])}`);
});
const columnFaults = () => page.$$eval('#column-faults li', (items) => items.map((li) => li.textContent));
async function pasteInto(id) {
  await page.click('#' + id);
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.press('v');
  await page.keyboard.up('Control');
}

test('a column: Ctrl+V of a copied column converts row for row; Copy keeps every row in place', async () => {
  await fresh();
  await setClipboard('¥1,234.50\r\n1,234\r\n\r\nabc\r\n12.345\r\n1\t2\r\n0.5\r\n 8 \r\n');
  await pasteInto('column');
  const rows = ['壹仟贰佰叁拾肆元伍角整', '壹仟贰佰叁拾肆元整', '', '', '', '', '零元伍角整', '捌元整'];
  await columnShown(rows.join('\n'), '共8行，3行有误：');
  // Told once through the one polite region, not at every slice.
  await page.waitForFunction(() => document.getElementById('announcer').textContent === '共8行，3行有误：',
                             {timeout: kDeadline}).catch(() => { throw new Error('the status not told'); });
  expectEqual(await columnFaults(), ['第4行：第1个字「a」：「a」不是数字或小数点', '第5行：第6个字「5」：小数点后超过 2 位数字',
                                     '第6行：有制表符：一行只能有一个金额，请只复制一列'], 'refused rows');
  // Copy: one row a line, each ended by \n, as a spreadsheet copies a column.
  await setClipboard('before');
  await page.click('#column-copy');
  expectEqual(await noticeShown(), {caption: '恭喜', text: '复制成功！'}, 'message');
  expectEqual(readClipboard(), rows.join('\n') + '\n', 'the column on the clipboard');
  await page.keyboard.press('Escape');
  await noticeClosed();
  expectEqual(await focused(), 'column-copy', 'focus after the message');
  // The group's controls by name, and its refused rows where a screen
  // reader finds them (over CDP: not in Firefox).
  const snapshot = await page.accessibility.snapshot({interestingOnly: true});
  const names = [];
  (function walk(n) {
    if (['textbox', 'button', 'status', 'StaticText'].includes(n.role)) names.push(n.role + ':' + n.name);
    (n.children || []).forEach(walk);
  })(snapshot);
  const columnAt = names.indexOf('textbox:小写金额（每行一个）');
  expectEqual(names.slice(columnAt, columnAt + 8),
              ['textbox:小写金额（每行一个）', 'StaticText:大写金额（逐行对应）', 'textbox:大写金额（逐行对应）',
               'StaticText:共8行，3行有误：', 'StaticText:第4行：第1个字「a」：「a」不是数字或小数点',
               'StaticText:第5行：第6个字「5」：小数点后超过 2 位数字', 'StaticText:第6行：有制表符：一行只能有一个金额，请只复制一列',
               'button:复制'], 'the column group as a screen reader reads it');
  expectEqual(await page.$eval('#column', (e) => e.getAttribute('aria-describedby')), 'column-status',
              'the field described by its status');
});

test('a column: typing a line updates its row; an empty column has nothing to copy', async () => {
  await fresh();
  await setClipboard('before');
  await page.click('#column-copy');
  expectEqual((await noticeShown()).text, '请先填写要转换的金额，每行一个。', 'Copy with an empty column');
  await page.keyboard.press('Escape');
  await noticeClosed();
  expectEqual(readClipboard(), 'before', 'clipboard after Copy with an empty column');
  await typeInto('column', '12');
  await columnShown('壹拾贰元整', '共1行');
  await page.keyboard.press('Enter');
  await page.keyboard.type('3x');
  await columnShown('壹拾贰元整\n', '共2行，1行有误：');
  expectEqual(await columnFaults(), ['第2行：第2个字「x」：「x」不是数字或小数点'], 'the refused row');
  await page.keyboard.press('Backspace');
  await columnShown('壹拾贰元整\n叁元整', '共2行');
  expectEqual(await columnFaults(), [], 'no refused row');
  // A line typed above moves the rows below, and their marks with them.
  await page.keyboard.down('Control');
  await page.keyboard.press('Home');
  await page.keyboard.up('Control');
  await page.keyboard.type('1.2.3\n');
  await columnShown('\n壹拾贰元整\n叁元整', '共3行，1行有误：');
  expectEqual(await columnFaults(), ['第1行：第4个字「.」：第二个小数点'], 'the mark follows its row');
});

test('a column: a long one converts beside its lines; one beyond 100,000 rows never reaches the field', async () => {
  await fresh();
  // A slice and a part.
  const amounts = Array.from({length: 25000}, (_, i) => `${i + 1}.5`);
  await setClipboard(amounts.join('\n') + '\n');
  await pasteInto('column');
  await page.waitForFunction(() => document.getElementById('column-status').textContent === '共25000行',
                             {timeout: kDeadline}).catch(async (e) => {
    throw new Error(`${e.message}; status ${await page.$eval('#column-status', (s) => s.textContent)}`);
  });
  // The rows in sight beside their lines: the last ones, where the paste
  // left the field, then the first ones.
  const inSight = (row) => page.waitForFunction((r) => document.querySelector('#column-upper pre').textContent
      .split('\n').includes(r), {timeout: kDeadline}, row);
  const scrolled = () => page.evaluate(() => ['column', 'column-upper'].map((id) => document.getElementById(id).scrollTop));
  await inSight('贰万伍仟元伍角整');
  const [top, upperTop] = await scrolled();
  expectEqual([top > 0, upperTop], [true, top], 'both scrolled to the end');
  await page.$eval('#column', (e) => { e.scrollTop = 0; });
  await inSight('壹元伍角整');
  await page.waitForFunction(() => document.getElementById('column-upper').scrollTop === 0, {timeout: kDeadline});
  // A paste that would make the column too long is refused with a message;
  // the field keeps its column, and Copy copies it.
  const beyond = Array.from({length: 100001}, (_, i) => String(i));
  await setClipboard(beyond.join('\n'));
  await page.click('#column');
  await page.keyboard.down('Control');
  await page.keyboard.press('v');
  await page.keyboard.up('Control');
  const message = '一次最多转换100000行、4000000个字符，本次未转换。请分批粘贴。';
  await page.waitForFunction((m) => document.getElementById('column-status').textContent === m,
                             {timeout: kDeadline}, message);
  expectEqual(await page.$eval('#column', (e) => e.value.length), amounts.join('\n').length + 1,
              'the field keeps its column');
  await page.click('#column-copy');
  expectEqual((await noticeShown()).text, '复制成功！', 'message');
  const copied = execFileSync('xclip', ['-selection', 'clipboard', '-o'], {maxBuffer: 1 << 26, timeout: kDeadline})
      .toString().split('\n');
  expectEqual([copied.length, copied[0], copied[24999], copied[25000]], [25001, '壹元伍角整', '贰万伍仟元伍角整', ''],
              'rows on the clipboard, each ended by a line break');
  await page.keyboard.press('Escape');
  await noticeClosed();
});

(async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `talvok-${engine()}-`));
  const failures = [];
  let skipped = 0;
  const launched = Date.now();
  try {
    browser = await launch(profile);
    // Firefox's first tab, there before its window had the focus, never gets
    // it (no key then presses a button); a tab opened now has it.
    page = engine() === 'firefox' ? likeChromium(await browser.newPage())
                                  : (await browser.pages())[0] || await browser.newPage();
    page.on('request', (r) => requests.push(r.url()));
    console.log(`${engine()} started in ${Date.now() - launched} ms`);
    for (const t of tests) {
      const started = Date.now();
      try {
        await t.body();
        console.log(`ok    ${t.name} (${Date.now() - started} ms)`);
      } catch (e) {
        // puppeteer's BiDi side refuses, by this message, what it does
        // over CDP only (emulating a media type, say).
        const cdpOnly = engine() === 'firefox' && e.message.startsWith('CDP support is required');
        if (e instanceof Skipped || cdpOnly) {
          ++skipped;
          console.log(`skip  ${t.name}: not in ${engine()}: ` +
                      (cdpOnly ? 'puppeteer does it over CDP only: ' : '') + e.message);
          continue;
        }
        failures.push(t.name);
        console.log(`FAIL  ${t.name}: ${e.message}`);
      }
    }
  } finally {
    stopOwner();
    const closing = Date.now();
    if (browser) await browser.close();
    console.log(`${engine()} closed in ${Date.now() - closing} ms`);
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(`page tests in ${engine()}: ${tests.length - failures.length - skipped} passed, ` +
              `${skipped} skipped, ${failures.length} failed`);
  process.exit(failures.length ? 1 : 0);
})().catch((e) => {
  console.error(e);
  stopOwner();
  process.exit(1);
});
