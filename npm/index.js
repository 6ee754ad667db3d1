// talvok: amounts written with digits into the Chinese financial uppercase,
// read back, written pairs checked, and cheque dates, by the C library
// compiled to WebAssembly (talvok-wasm.js). Ready once imported.
//
// The module comes inlined, gzipped and in base64, rather than as a .wasm
// file beside this one: node, browsers, workers and every bundler load it
// alike, with no file system, no fetch and no asset rule to set up; and so
// it is smaller too (about 22 KB against the module's 37 KB), inflated by
// the platform's own DecompressionStream.
import wasm from './talvok-wasm.js';

const gzipped = Uint8Array.from(atob(wasm), (c) => c.charCodeAt(0));
const inflated = new Blob([gzipped]).stream().pipeThrough(new DecompressionStream('gzip'));
const bytes = await new Response(inflated).arrayBuffer();
const x = (await WebAssembly.instantiate(bytes, {})).instance.exports;
x._initialize();

// The header's numbers (include/talvok/talvok.h).
const OK = 0, REFUSED = 1, MISMATCH = 2, BUFFER_TOO_SMALL = 3, UNSUPPORTED_OPTION = 4;
const ENGLISH = 0, CHINESE = 1;
const SIDE_AMOUNT = 1;
const MAX_RESULT = 512;
const WRITE = {renminbi: 0x1, yuanRound: 0x2, zhengUpright: 0x4, traditional: 0x8, negative: 0x10};
const READ = {strict: 0x1};

const encoder = new TextEncoder();
const decoder = new TextDecoder();

/** A text the rules refuse: `code` is the fault's number in talvok.h,
 * `index` where in the text (UTF-16 units, from 0) the fault stands, or
 * null for a text refused as a whole. */
export class TalvokError extends Error {
  constructor(message, code, index, messageZh, side) {
    super(message);
    this.name = 'TalvokError';
    this.code = code;
    this.index = index;
    this.messageZh = messageZh;
    if (side) this.side = side;
  }
}

function text(value, what) {
  if (typeof value !== 'string') throw new TypeError(`talvok: ${what} must be a string`);
  return value;
}

function bits(options, names, what) {
  if (options === undefined || options === null) return 0;
  if (typeof options !== 'object') throw new TypeError(`talvok: ${what} must be an object`);
  let set = 0;
  for (const [key, on] of Object.entries(options)) {
    if (!Object.hasOwn(names, key)) {
      throw new TypeError(`talvok: no option ${key} (${Object.keys(names).join(', ')})`);
    }
    if (on) set |= names[key];
  }
  return set;
}

// The UTF-16 index of the code point `character` places into `s`: the C
// library counts code points, JavaScript's strings UTF-16 units. (A lone
// surrogate is encoded as U+FFFD, one code point, as it is one unit.)
function unitIndex(s, character) {
  let i = 0;
  for (let n = 0; n < character && i < s.length; ++n) i += s.codePointAt(i) > 0xffff ? 2 : 1;
  return i;
}

// The module's memory as bytes; a new view once the memory has grown (which
// detaches the old buffer, leaving the old view empty: quicker to test than
// the memory's buffer).
let heap = new Uint8Array(x.memory.buffer);
function memory() {
  if (heap.length === 0) heap = new Uint8Array(x.memory.buffer);
  return heap;
}

// Writes `s` as UTF-8 at `at` (room for 3 bytes a unit) and returns the
// bytes written. Amounts are ASCII: a loop is quicker than an encoder for
// a few characters.
function put(s, at) {
  const h = memory();
  for (let i = 0; i < s.length; ++i) {
    const c = s.charCodeAt(i);
    if (c >= 0x80) return encoder.encodeInto(s, h.subarray(at, at + s.length * 3)).written;
    h[at + i] = c;
  }
  return s.length;
}

// The UTF-8 text of `length` bytes at `at`. The answers are short and in
// the BMP: decoding them here is quicker than a TextDecoder call.
function get(at, length) {
  const h = memory();
  if (length > 256) return decoder.decode(h.subarray(at, at + length));
  const units = [];
  for (let i = at, end = at + length; i < end;) {
    const b = h[i];
    if (b < 0x80) {
      units.push(b);
      i += 1;
    } else if (b < 0xe0) {
      units.push((b & 0x1f) << 6 | h[i + 1] & 0x3f);
      i += 2;
    } else if (b < 0xf0) {
      units.push((b & 0x0f) << 12 | (h[i + 1] & 0x3f) << 6 | h[i + 2] & 0x3f);
      i += 3;
    } else {
      return decoder.decode(h.subarray(at, at + length));
    }
  }
  return String.fromCharCode(...units);
}

function describe(language) {
  const out = x.npm_area(MAX_RESULT);
  const length = x.npm_describe(language, out, MAX_RESULT);
  return length < 0 ? '' : get(out, length);
}

// The text of three-byte characters at `at` up to its NUL, as every answer
// of toUpper is; get() reads any other.
function getUntilNul(h, at) {
  const units = [];
  let i = at;
  for (let b = h[i]; b !== 0; b = h[i]) {
    if ((b & 0xf0) !== 0xe0) return get(at, h.indexOf(0, at) - at);
    units.push((b & 0x0f) << 12 | (h[i + 1] & 0x3f) << 6 | h[i + 2] & 0x3f);
    i += 3;
  }
  return String.fromCharCode(...units);
}

const result = x.npm_result();
const smallArea = x.npm_area(1);
const smallAreaSize = x.npm_small_area_size();
// toUpper's quick path: its text at the start of the static area, its
// answer after the longest text it takes there.
const QUICK_TEXT = 64;
const quickAnswer = smallArea + QUICK_TEXT;

// Calls `call(text, length, [text2, length2,] out, size, result)` with the
// texts in UTF-8 and room for the answer (`room` bytes, or enough when
// null), and returns the status; the answer is then at answerAt. A refusal
// throws a TalvokError: the texts passed place its index.
let answerAt = 0;
function run(call, room, s, s2) {
  for (;;) {
    // Each UTF-16 unit takes at most 3 bytes of UTF-8.
    const inSize = (s.length + (s2 === undefined ? 0 : s2.length)) * 3;
    const size = room === null ? MAX_RESULT : Math.max(room, 1);
    const area = inSize + size <= smallAreaSize ? smallArea : x.npm_area(inSize + size);
    if (!area) throw new RangeError('talvok: the text is too long for the memory');
    const n = put(s, area);
    let status;
    if (s2 === undefined) {
      answerAt = area + n;
      status = call(area, n, answerAt, size, result);
    } else {
      const n2 = put(s2, area + n);
      answerAt = area + n + n2;
      status = call(area, n, area + n, n2, answerAt, size, result);
    }
    if (status === OK || status === MISMATCH) return status;
    if (status === BUFFER_TOO_SMALL) {
      room = x.npm_needed();
      continue;
    }
    if (status === REFUSED) {
      const side = s2 === undefined ? undefined : x.npm_side() === SIDE_AMOUNT ? 'amount' : 'upper';
      const at = side === 'upper' ? s2 : s;
      const index = x.npm_placed() ? unitIndex(at, x.npm_character()) : null;
      throw new TalvokError(describe(ENGLISH), x.npm_fault(), index, describe(CHINESE), side);
    }
    if (status === UNSUPPORTED_OPTION) throw new RangeError('talvok: this build cannot write that option');
    throw new Error(`talvok: the library answered status ${status}`);
  }
}

// The answer of the call run() made last.
function answer() {
  return get(answerAt, x.npm_length());
}

function fenDigits(fen, negative) {
  return `${negative ? '-' : ''}${fen / 100n}.${String(fen % 100n).padStart(2, '0')}`;
}

/** The release of the library, as talvok_version() names it: "1.1.2". */
export const version = (() => {
  const at = x.talvok_version();
  return get(at, memory().indexOf(0, at) - at);
})();

// The library's calls as run() makes them; `set` holds the options of the
// call being made (one closure each, not one per call).
let set = 0;
const convert = (t, n, out, size, r) => x.talvok_convert(t, n, set, out, size, r);
const checkAmount = (t, n, _out, _size, r) => x.talvok_check_amount(t, n, r);
const cleanText = (t, n, out, size, r) => x.talvok_clean(t, n, out, size, r);
const readUpperText = (t, n, out, size, r) => x.talvok_read_upper(t, n, set, out, size, r);
const checkTexts = (a, an, u, un, out, size, r) => x.talvok_check(a, an, u, un, set, out, size, r);
const dateToUpperText = (t, n, out, size, r) => x.talvok_date_to_upper(t, n, out, size, r);
const readDateText = (t, n, out, size, r) => x.talvok_date_read(t, n, set, out, size, r);

/** The uppercase of an amount: toUpper('1234.56') is 壹仟贰佰叁拾肆元伍角陆分. */
export function toUpper(amount, options) {
  const s = text(amount, 'amount');
  set = options === undefined ? 0 : bits(options, WRITE, 'options');
  // Nearly every call: a short text of ASCII, put straight into the static
  // area, and its answer read up to its NUL, no result asked for; anything
  // else, and every refusal, takes run().
  const n = s.length;
  if (n <= QUICK_TEXT) {
    const h = memory();
    let i = 0;
    for (; i < n; ++i) {
      const c = s.charCodeAt(i);
      if (c >= 0x80) break;
      h[smallArea + i] = c;
    }
    if (i === n && x.talvok_convert(smallArea, n, set, quickAnswer, MAX_RESULT, 0) === OK) {
      return getUntilNul(h, quickAnswer);
    }
  }
  run(convert, null, s);
  return answer();
}

/** Throws a TalvokError unless `amount` is an amount written with digits. */
export function check(amount) {
  run(checkAmount, 0, text(amount, 'amount'));
}

/** A text pasted from a spreadsheet tidied as Paste-and-copy tidies it:
 * clean('¥1,234.50') is '1234.50'. Whether or not the result is an amount. */
export function clean(value) {
  const s = text(value, 'text');
  run(cleanText, s.length * 3 + 1, s);
  return answer();
}

/** An uppercase amount read back into digits as talvok-cli --reverse prints
 * them: readUpper('壹元伍角整') is '1.5'. */
export function readUpper(upper, options) {
  const s = text(upper, 'text');
  set = bits(options, READ, 'options');
  run(readUpperText, null, s);
  return answer();
}

/** A written pair checked: {ok, amount, upper}, the amounts each side names
 * ('1234.56'). A side that cannot be read throws, its `side` named. */
export function checkPair(amount, upper, options) {
  const a = text(amount, 'amount'), u = text(upper, 'upper');
  set = bits(options, READ, 'options');
  const status = run(checkTexts, null, a, u);
  // The library's TALVOK_NEGATIVE_AMOUNT and TALVOK_NEGATIVE_UPPER bits.
  const negative = x.npm_negative();
  return {ok: status === OK, amount: fenDigits(x.npm_amount_fen(), negative & 1),
          upper: fenDigits(x.npm_upper_fen(), negative & 2)};
}

/** A cheque date's uppercase: dateToUpper('2026-01-15') is 贰零贰陆年零壹月壹拾伍日.
 * Takes 2026-01-15, 2026/1/15, 2026.1.15, 20260115, 2026年1月15日, or a Date
 * (its day in local time). */
export function dateToUpper(date) {
  if (date instanceof Date) {
    if (Number.isNaN(date.getTime())) throw new RangeError('talvok: an invalid Date');
    const pad = (n, width) => String(n).padStart(width, '0');
    date = `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1, 2)}-${pad(date.getDate(), 2)}`;
  }
  run(dateToUpperText, null, text(date, 'date'));
  return answer();
}

/** An uppercase date read back as 'YYYY-MM-DD'. */
export function readDate(upper, options) {
  const s = text(upper, 'text');
  set = bits(options, READ, 'options');
  run(readDateText, null, s);
  return answer();
}
