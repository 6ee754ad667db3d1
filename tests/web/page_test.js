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
  await setClipboard('9,000');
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

  for (const [name, set] of [['a refused text', () => setClipboard('abc')], ['an empty clipboard', emptyClipboard]]) {
    await set();
    const held = readClipboard();
    await page.click('#paste-copy');
    expectEqual(await noticeShown(), {caption: 'Talvok', text: kRefusedPaste}, 'message for ' + name);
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
    expectEqual(await other.$eval('#notice-text', (e) => e.textContent),
                '浏览器不允许本页读取剪贴板。\n请把金额粘贴到“小写金额”中（Ctrl+V），再按“复制”。', 'message');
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
  expectEqual(names.slice(-4), ['textbox:小写日期', 'Date:从日历选择日期', 'textbox:大写日期', 'button:复制'],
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
