// The package in Debian's chromium: a page served from a loopback http
// server imports the installed package as an ES module, under a
// Content-Security-Policy that admits the module's own scripts and
// WebAssembly and nothing else, and calls it. puppeteer-core comes from the
// web stage's modules (TALVOK_WEB_MODULES); no browser is downloaded.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

const puppeteer = createRequire(path.join(process.env.TALVOK_WEB_MODULES, 'x.js'))('puppeteer-core');
const packageDir = path.join(path.dirname(fileURLToPath(import.meta.url)), 'node_modules', 'talvok');
const kDeadline = 60000;

// The page and its script (an inline one is not admitted).
const page = '<!DOCTYPE html><meta charset="utf-8"><title>talvok</title><script type="module" src="main.js"></script>';
const main = `import * as t from './talvok/index.js';
let refusal;
try { t.toUpper('😀1.2.3'); } catch (e) {
  refusal = {isTalvokError: e instanceof t.TalvokError, code: e.code, index: e.index, messageZh: e.messageZh};
}
window.answers = {
  upper: t.toUpper('1234.56'), digits: t.readUpper('壹元伍角整'), pair: t.checkPair('1.5', '壹元伍角整'),
  date: t.dateToUpper('2026-01-15'), read: t.readDate('贰零贰陆年零壹月壹拾伍日'), cleaned: t.clean('¥1,234.50'),
  refusal,
};`;
const script = {'Content-Type': 'text/javascript; charset=utf-8'};

test('the package imported by a page in chromium', async () => {
  const served = [];
  const server = http.createServer((req, res) => {
    served.push(req.url);
    const csp = "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'";
    if (req.url === '/') {
      res.writeHead(200, {'Content-Type': 'text/html; charset=utf-8', 'Content-Security-Policy': csp});
      res.end(page);
      return;
    }
    if (req.url === '/main.js') {
      res.writeHead(200, script);
      res.end(main);
      return;
    }
    const file = /^\/talvok\/([a-z-]+\.js)$/.exec(req.url);
    if (file && fs.existsSync(path.join(packageDir, file[1]))) {
      res.writeHead(200, script);
      res.end(fs.readFileSync(path.join(packageDir, file[1])));
      return;
    }
    res.writeHead(404);
    res.end();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'talvok-npm-chromium-'));
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: '/usr/bin/chromium',
      headless: true,
      userDataDir: profile,
      args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', '--disable-extensions'],
    });
    const tab = await browser.newPage();
    const errors = [];
    let failed;
    const error = new Promise((resolve, reject) => { failed = reject; });
    const fail = (message) => { errors.push(message); failed(new Error(message)); };
    tab.on('pageerror', (e) => fail(e.message));
    tab.on('console', (m) => m.type() === 'error' && fail(m.text()));
    await tab.goto(`http://127.0.0.1:${server.address().port}/`);
    // The answers, or the first error the page met.
    await Promise.race([tab.waitForFunction(() => window.answers, {timeout: kDeadline}), error]);
    assert.deepEqual(await tab.evaluate(() => window.answers), {
      upper: '壹仟贰佰叁拾肆元伍角陆分', digits: '1.5', pair: {ok: true, amount: '1.50', upper: '1.50'},
      date: '贰零贰陆年零壹月壹拾伍日', read: '2026-01-15', cleaned: '1234.50',
      refusal: {isTalvokError: true, code: 104, index: 0, messageZh: '第1个字「😀」：「😀」不是数字或小数点'},
    });
    assert.deepEqual(errors, []);
    assert.deepEqual(served.filter((url) => url !== '/favicon.ico').sort(), ['/', '/main.js', '/talvok/index.js', '/talvok/talvok-wasm.js']);
  } finally {
    if (browser) await browser.close();
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
});
