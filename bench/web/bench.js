'use strict';
// Measures the web page in Debian's chromium (headless): its size; the time
// from navigation start to the first conversion, against a bare page with
// one input field, alternating, 21 runs each; and the time per keystroke
// from the input event to the updated field. Not a test: it prints figures.
//   node bench.js PAGE.html [SCREENSHOT.png]
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const pagePath = path.resolve(process.argv[2]);
const screenshot = process.argv[3];
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvok-bench-'));
// The bare page: one field, and its text copied into a second as its
// "conversion".
const barePath = path.join(work, 'bare.html');
fs.writeFileSync(barePath, `<!DOCTYPE html><html><head><meta charset="utf-8"><title>bare</title></head>
<body><input id="lower"><input id="upper">
<script>document.getElementById('lower').addEventListener('input', (e) => {
  document.getElementById('upper').value = e.target.value; });
document.documentElement.dataset.ready = '1';</script></body></html>`);

// Injected before the page's own script: once the page says it is ready
// (the module inflated and compiled; the bare page at once), types an amount
// into the field as an input event and notes when the uppercase field shows
// a text, from navigation start.
const firstConversion = () => {
  new MutationObserver((records, observer) => {
    if (document.documentElement.dataset.ready !== '1') return;
    observer.disconnect();
    const lower = document.getElementById('lower'), upper = document.getElementById('upper');
    lower.value = '1234.56';
    lower.dispatchEvent(new InputEvent('input', {bubbles: true, inputType: 'insertText', data: '6'}));
    if (upper.value) window.__firstConversion = performance.now();
  }).observe(document, {subtree: true, attributes: true, attributeFilter: ['data-ready']});
  // Per keystroke: from the input event's dispatch (a capturing listener
  // on the window runs first) to the field updated by the page's own
  // handler (a listener on the window runs after the field's).
  window.__keystrokes = [];
  let dispatched = 0;
  window.addEventListener('input', () => { dispatched = performance.now(); }, true);
  window.addEventListener('input', (e) => {
    if (e.isTrusted) window.__keystrokes.push(performance.now() - dispatched);
  });
};

const median = (a) => {
  const s = [...a].sort((x, y) => x - y);
  return s[s.length >> 1];
};

(async () => {
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true, userDataDir: path.join(work, 'profile'),
    args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--disable-extensions', '--disable-features=Translate,MediaRouter,OptimizationHints'],
  });
  try {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(firstConversion);
    const times = {page: [], bare: []};
    for (let run = 0; run < 21; ++run) {
      for (const [name, file] of [['page', pagePath], ['bare', barePath]]) {
        await page.goto('file://' + file, {waitUntil: 'load'});
        await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
        const t = await page.evaluate(() => window.__firstConversion);
        if (!t) throw new Error(name + ': no conversion');
        times[name].push(t);
      }
    }
    await page.goto('file://' + pagePath, {waitUntil: 'load'});
    await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
    await page.focus('#lower');
    for (let round = 0; round < 20; ++round) {
      await page.keyboard.type('999999999999.99');
      for (let i = 0; i < 15; ++i) await page.keyboard.press('Backspace');
    }
    const keys = await page.evaluate(() => window.__keystrokes);
    const size = fs.statSync(pagePath).size;
    const [p, b] = [median(times.page), median(times.bare)];
    console.log(`page size: ${size} bytes (${(size / 1024).toFixed(1)} KiB; target 150 KB)`);
    console.log(`navigation to first conversion, median of 21: page ${p.toFixed(1)} ms, ` +
                `bare page ${b.toFixed(1)} ms, ratio ${(p / b).toFixed(2)} (target 1.5)`);
    console.log(`  page runs: ${times.page.map((t) => t.toFixed(0)).join(' ')}`);
    console.log(`  bare runs: ${times.bare.map((t) => t.toFixed(0)).join(' ')}`);
    console.log(`keystroke, input event to updated field, median of ${keys.length}: ` +
                `${median(keys).toFixed(3)} ms (max ${Math.max(...keys).toFixed(3)} ms; target 1 ms)`);
    if (screenshot) {
      await page.setViewport({width: 520, height: 600, deviceScaleFactor: 1});
      await page.goto('file://' + pagePath, {waitUntil: 'load'});
      await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
      await page.evaluate(() => { window.__keystrokes = []; });
      await page.focus('#lower');
      await page.keyboard.type('1234.56');
      await page.focus('#reading');
      await page.keyboard.sendCharacter('壹万零伍拾元整');
      await page.focus('#date-reading');
      await page.keyboard.sendCharacter('贰零贰陆年零壹拾月零贰拾日');
      await page.focus('#date');
      await page.keyboard.type('2026-01-15');
      await page.focus('#column');
      await page.keyboard.sendCharacter('¥1,234.50\n1,234\n\nabc\n0.5\n');
      await page.waitForFunction(() => document.getElementById('column-status').textContent !== '');
      await page.focus('#lower');
      const main = await page.$('main');
      const box = await main.boundingBox();
      await page.screenshot({path: screenshot, clip: {x: 0, y: 0, width: 520, height: Math.ceil(box.y + box.height + 12)}});
      console.log('screenshot: ' + screenshot);
    }
  } finally {
    await browser.close();
    fs.rmSync(work, {recursive: true, force: true});
  }
  process.exit(0);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
