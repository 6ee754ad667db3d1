// The npm package's figures in node: the time per toUpper call on a mix of
// amounts (1 to 12 integer digits, 0 to 2 decimals, a zero for each digit
// with probability 0.3, as bench/amount_mix.h draws them), the median of 7
// rounds, in wall time and in CPU time; and the package's sizes. Run from a project that installed the
// package (scripts/dev/bench-npm.sh does).
//   node bench.js PACKAGE.tgz MODULE.wasm
import fs from 'node:fs';
import path from 'node:path';
import {createRequire} from 'node:module';
import {toUpper} from 'talvok';

const [tgz, wasm] = process.argv.slice(2);

let seed = 20240601;
const below = (n) => {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return Math.floor(seed / 65536) % n;
};
const digit = () => (below(10) < 3 ? '0' : String(1 + below(9)));
const amounts = [];
for (let i = 0; i < 4096; ++i) {
  let amount = '';
  const integer = 1 + below(12), decimals = below(3);
  for (let k = 0; k < integer; ++k) amount += digit();
  if (decimals) amount += '.';
  for (let k = 0; k < decimals; ++k) amount += digit();
  amounts.push(amount);
}

// Each round's wall time, and the CPU time the process used in it: on a
// machine other work keeps busy, the CPU time is the steadier figure.
const calls = 200000;
let sink = 0;
function round() {
  const cpu = process.cpuUsage();
  const started = process.hrtime.bigint();
  for (let i = 0; i < calls; ++i) sink += toUpper(amounts[i & 4095]).length;
  const wall = Number(process.hrtime.bigint() - started) / calls;
  const used = process.cpuUsage(cpu);
  return {wall, cpu: (used.user + used.system) * 1000 / calls};
}
round();  // warm-up
const rounds = Array.from({length: 7}, round);
const median = (key) => rounds.map((r) => r[key]).sort((a, b) => a - b)[3].toFixed(0);
console.log(`toUpper: ${median('wall')} ns per call, ${median('cpu')} ns of CPU time ` +
            `(medians of 7 rounds of ${calls}) [${sink > 0 ? 'ok' : '?'}]`);

const installed = path.dirname(createRequire(import.meta.url).resolve('talvok/package.json'));
const unpacked = fs.readdirSync(installed).reduce((n, f) => n + fs.statSync(path.join(installed, f)).size, 0);
console.log(`package: ${fs.statSync(tgz).size} bytes packed, ${unpacked} unpacked ` +
            `(${fs.readdirSync(installed).sort().join(', ')})`);
console.log(`module: ${fs.statSync(wasm).size} bytes (.wasm); inlined gzipped in base64: ` +
            `${fs.statSync(path.join(installed, 'talvok-wasm.js')).size} bytes`);
