'use strict';
// Measures the 批量转换 group in Debian's chromium (headless): 100,000 lines
// put into the column as one paste would put them, the browser's own layout
// and paint of the field's new text, then the time from the input event to
// the first rows shown and to the whole column converted; also the module's one call
// for the same lines alone. Medians of three runs. Not a test: it prints
// figures.
//   node column.js PAGE.html
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const pagePath = path.resolve(process.argv[2]);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'talvok-bench-'));
const kLines = 100000;
const kRuns = 3;

// A ledger's column: amounts of every length, cells as a sheet shows them
// (¥, thousands commas), empty cells, and one line in fifty refused.
function column() {
  const lines = [];
  let seed = 20261218;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor(seed / 65536) % n;  // the high bits: the low ones repeat soon
  };
  for (let i = 0; i < kLines; ++i) {
    const kind = random(50);
    const yuan = String(random(10 ** (1 + random(9))));
    const cents = String(random(100)).padStart(2, '0');
    if (kind === 0) lines.push('');
    else if (kind === 1) lines.push(yuan + ',' + cents);  // a decimal comma: refused
    else if (kind < 20) lines.push('¥' + Number(yuan).toLocaleString('en-US') + '.' + cents);
    else lines.push(yuan + '.' + cents);
  }
  return lines.join('\r\n') + '\r\n';
}

const median = (a) => [...a].sort((x, y) => x - y)[a.length >> 1];

(async () => {
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true, userDataDir: path.join(work, 'profile'),
    protocolTimeout: 600000,
    args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--disable-extensions', '--disable-features=Translate,MediaRouter,OptimizationHints'],
  });
  try {
    const page = await browser.newPage();
    const text = column();
    const runs = [];
    for (let run = 0; run < kRuns; ++run) {
      await page.goto('file://' + pagePath);
      await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
      runs.push(await page.evaluate((text) => new Promise((done) => {
        const field = document.getElementById('column');
        const upper = document.querySelector('#column-upper pre');
        const status = document.getElementById('column-status');
        let start = 0, first = 0;
        new MutationObserver(() => {
          const now = performance.now();
          if (!first && upper.textContent) first = now;
          if (!status.textContent.startsWith('共')) return;
          // The converted column on the screen: the frame after it.
          requestAnimationFrame(() => setTimeout(() => done({
            layout, first: first - start, converted: now - start, shown: performance.now() - start,
            status: status.textContent,
          })));
        }).observe(status, {childList: true, characterData: true, subtree: true});
        // The browser's part, which any page with such a field pays: the
        // field's new text laid out and painted, before the page is told.
        let layout = performance.now();
        field.value = text;
        requestAnimationFrame(() => setTimeout(() => {
          layout = performance.now() - layout;
          start = performance.now();
          field.dispatchEvent(new InputEvent('input', {bubbles: true, inputType: 'insertFromPaste'}));
        }));
      }), text));
    }
    // The module alone: the same lines in one call (as the page's own
    // script makes the module, from the page's copy of it).
    const calls = await page.evaluate(async (text, kRuns) => {
      const zipped = Uint8Array.from(atob(TALVOK_WASM), (c) => c.charCodeAt(0));
      const inflated = new Response(zipped).body.pipeThrough(new DecompressionStream('gzip'));
      const core = TalvokCore(new WebAssembly.Module(await new Response(inflated).arrayBuffer()));
      const rows = columnRows(text);
      const times = [];
      for (let run = 0; run < kRuns; ++run) {
        const start = performance.now();
        const answer = core.column(rows.text, 1000);
        times.push(performance.now() - start);
        if (answer.count !== rows.count) throw new Error('rows lost');
      }
      return times;
    }, text, kRuns);
    const ms = (key) => median(runs.map((r) => r[key]));
    console.log(`column: ${kLines} lines, ${text.length} characters: "${runs[0].status}"`);
    console.log(`the browser's own layout and paint of the field's ${kLines} lines: ${ms('layout').toFixed(0)} ms`);
    console.log(`first rows shown: ${ms('first').toFixed(1)} ms (median of ${kRuns})`);
    console.log(`whole column converted: ${ms('converted').toFixed(1)} ms, ` +
                `${Math.round(kLines / ms('converted') * 1000)} lines/s; on the screen: ${ms('shown').toFixed(1)} ms`);
    console.log(`the module alone, one call: ${median(calls).toFixed(1)} ms, ` +
                `${Math.round(kLines / median(calls) * 1000)} lines/s`);
  } finally {
    await browser.close();
    fs.rmSync(work, {recursive: true, force: true});
  }
})();
