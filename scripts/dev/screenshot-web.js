'use strict';
// Screenshots of the built page in Debian's chromium, with every group
// filled in: desktop, a 360 px phone, the dark scheme, and print.
//   NODE_PATH=build/web-tests/node_modules tests/qt/with-xvfb.sh \
//     node scripts/dev/screenshot-web.js build/web/talvok.html OUTPUT_DIR
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [pagePath, outDir] = [path.resolve(process.argv[2]), path.resolve(process.argv[3] || '.')];

(async () => {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'talvok-shots-'));
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: false, userDataDir: profile, defaultViewport: null,
    args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--window-size=800,900', '--no-first-run',
           '--disable-extensions', '--disable-background-networking', '--password-store=basic'],
  });
  try {
    const page = (await browser.pages())[0];
    const shoot = async (name, viewport, dark, print) => {
      await page.setViewport(viewport);
      // Each call sets all of the emulated media: the type, then the scheme.
      await page.emulateMediaType(print ? 'print' : null);
      if (!print) await page.emulateMediaFeatures([{name: 'prefers-color-scheme', value: dark ? 'dark' : 'light'}]);
      await page.goto('file://' + pagePath);
      await page.waitForFunction(() => document.documentElement.dataset.ready === '1');
      await page.keyboard.type('1234.56');
      const commit = async (id, text) => {
        await page.focus('#' + id);
        await page.keyboard.sendCharacter(text);
      };
      await commit('reading', '壹仟玖元');
      await commit('date-reading', '贰零贰陆年壹月拾伍日');
      // Not by a click: the print style does not show the choice.
      await page.$eval('#date-strict', (e) => { e.checked = true; e.dispatchEvent(new Event('change')); });
      await commit('date', '2026-10-20');
      await commit('column', '¥1,234.50\n1,234\n\nabc\n12.345\n0.5\n');
      await page.waitForFunction(() => document.getElementById('column-status').textContent !== '');
      await page.focus('#lower');
      await page.waitForFunction(() => document.getElementById('announcer').textContent !== '');
      await page.screenshot({path: path.join(outDir, name + '.png'), fullPage: true});
    };
    await shoot('web-desktop', {width: 760, height: 700}, false, false);
    await shoot('web-360', {width: 360, height: 640}, false, false);
    await shoot('web-dark', {width: 760, height: 700}, true, false);
    await shoot('web-print', {width: 760, height: 700}, false, true);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
