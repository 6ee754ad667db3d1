'use strict';
// The page's side of the WebAssembly module (binding.cpp): texts in and out
// of its slots, the model's actions, and a fresh instance when memory runs
// out. The DOM is page.js's; node's tests use this file alone.

// The module's enumerations, in the order the C++ declares them (Effect's:
// the bits of effects(), 1 << each). TalvokCore refuses a module that
// numbers one otherwise (its list, by the export that names it: Named).
const Notice = {copied: 0, pasteRefused: 1, copyFailed: 2, about: 3, pasteNotAllowed: 4,
                outOfMemory: 5, unexpectedError: 6};
const PasteRead = {busy: 0, noText: 1, tooLong: 2, text: 3, notAllowed: 4};
const CopyOutcome = {copied: 0, busy: 1, failed: 2};
const Slot = {lowerField: 0, upperField: 1, input: 2, output: 3, reason: 4, isoDate: 5};
const Effect = {fieldsShown: 0, lowerSelected: 1};
const DateText = {copyFailed: 0, nothingToCopy: 1, refused: 2};
const ReadingText = {copyFailed: 0, nothingToCopy: 1, refused: 2};
const PageText = {notPasted: 0, nothingToPaste: 1, emptyClipboard: 2, notAllowed: 3, emptyAfterPrompt: 4,
                  writeExpired: 5};
const ColumnFault = {none: 0, tooManyIntegerDigits: 1, tooManyFractionDigits: 2, secondPoint: 3,
                     badCharacter: 4, noDigit: 5, tab: 6};
const ColumnText = {tab: 0, tooLarge: 1, line: 2, lines: 3, refused: 4, more: 5, working: 6,
                    nothingToCopy: 7, copyFailed: 8};
const Named = {notice_names: Notice, paste_read_names: PasteRead, copy_outcome_names: CopyOutcome,
               slot_names: Slot, effect_names: Effect, date_text_names: DateText,
               reading_text_names: ReadingText, page_text_names: PageText,
               column_fault_names: ColumnFault, column_text_names: ColumnText};

// Throws unless `names`, the module's `list` in its order, are `ours` by
// number: a list numbered otherwise would show the wrong words or do the
// wrong thing.
function checkNames(list, ours, names) {
  const mine = [];
  for (const [key, n] of Object.entries(ours)) mine[n] = key[0].toUpperCase() + key.slice(1);
  if (mine.length !== names.length || names.some((name, n) => name !== mine[n])) {
    throw new Error(`web/core.js numbers ${list} as ${mine.join(', ')}; ` +
                    `the module as ${names.join(', ')}`);
  }
}

// A column as a spreadsheet copies it: CRLF, LF or CR line ends, and one
// line break after the last row, which makes no row of its own. The rows
// separated by '\n', and how many there are (none for an empty text).
function columnRows(text) {
  if (text.includes('\r')) text = text.replace(/\r\n?/g, '\n');
  if (text.endsWith('\n')) text = text.slice(0, -1);
  else if (!text) return {text, count: 0};
  let count = 1;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) ++count;
  return {text, count};
}

function TalvokCore(module) {
  const decoder = new TextDecoder('utf-16le');
  let x;  // the instance's exports
  // The model's texts after the last action that finished: what a fresh
  // instance starts from.
  let state = {lower: '', upper: ''};

  function start() {
    x = new WebAssembly.Instance(module, {}).exports;
    x._initialize();
  }
  function text(data, size) {
    return size ? decoder.decode(new Uint16Array(x.memory.buffer, data, size)) : '';
  }
  function put(slot, s) {
    const data = x.slot_resize(slot, s.length);
    // After the resize: the memory may have grown and moved.
    const units = new Uint16Array(x.memory.buffer, data, s.length);
    for (let i = 0; i < s.length; ++i) units[i] = s.charCodeAt(i);
  }
  function get(slot) { return text(x.slot_data(slot), x.slot_size(slot)); }

  start();
  const names = {};
  for (const [list, ours] of Object.entries(Named)) {
    const bytes = new Uint8Array(x.memory.buffer, x[list]());
    names[list] = String.fromCharCode(...bytes.subarray(0, bytes.indexOf(0))).split(' ').slice(0, -1);
    checkNames(list, ours, names[list]);
  }
  // Read once, so that no message needs memory when memory has run out.
  const notices = Object.values(Notice).map((n) => ({
    text: text(x.notice_text_data(n), x.notice_text_size(n)),
    caption: text(x.notice_caption_data(n), x.notice_caption_size(n)),
  }));
  const caption = text(x.caption_data(), x.caption_size());
  const homePage = text(x.home_page_data(), x.home_page_size());
  const maxPastedLength = x.max_pasted_length() >>> 0;
  const dateTexts = Object.values(DateText).map((n) => text(x.date_text_data(n), x.date_text_size(n)));
  const readingTexts = Object.values(ReadingText).map((n) => text(x.reading_text_data(n),
                                                                  x.reading_text_size(n)));
  const pageTexts = Object.values(PageText).map((n) => text(x.page_text_data(n), x.page_text_size(n)));
  const columnTexts = Object.values(ColumnText).map((n) => text(x.column_text_data(n),
                                                                x.column_text_size(n)));
  const maxColumnLines = x.max_column_lines() >>> 0, maxColumnUnits = x.max_column_units() >>> 0;

  // After a trap: a fresh instance whose model holds the texts from before.
  function recover(e) {
    if (!(e instanceof WebAssembly.RuntimeError)) throw e;
    start();
    put(Slot.lowerField, state.lower);
    put(Slot.upperField, state.upper);
    x.restore();
  }

  // Runs one action of the model with the fields as the page shows them.
  // The answer: what the fields show now (when the action showed them), the
  // selection to set, the message to open. A trap (memory ran out: nothing
  // unwinds in the module) throws the instance away and starts a fresh one
  // with the model's texts from before the action; the answer then says so,
  // with the texts the fields get back.
  function act(fields, call) {
    try {
      if (fields) {
        put(Slot.lowerField, fields.lower);
        put(Slot.upperField, fields.upper);
      }
      const value = call();
      const asks = (effect) => x.effects() & 1 << effect;
      const answer = {
        value,
        notice: x.notice(),
        fields: asks(Effect.fieldsShown) ? {lower: get(Slot.lowerField), upper: get(Slot.upperField)}
                                         : null,
        selection: asks(Effect.lowerSelected) ? [x.selection_start(), x.selection_end()] : null,
      };
      state = {lower: text(x.model_lower_data(), x.model_lower_size()),
               upper: text(x.model_upper_data(), x.model_upper_size())};
      return answer;
    } catch (e) {
      recover(e);
      return {value: false, notice: Notice.outOfMemory, outOfMemory: true,
              fields: {lower: state.lower, upper: fields ? fields.upper : state.upper},
              selection: null};
    }
  }

  return {
    notices, names, caption, homePage, maxPastedLength, dateTexts, readingTexts, pageTexts,
    columnTexts, maxColumnLines, maxColumnUnits,
    // What Copy places.
    upper: () => state.upper,
    lower: () => state.lower,
    lowerEdited: (fields, caret) => act(fields, () => x.lower_edited(caret)),
    copyWritten: (outcome) => act(null, () => x.copy_written(outcome)),
    // The answer's value: true when upper() is to be written now.
    pasteRead: (fields, read, pasted) => act(fields, () => {
      if (read === PasteRead.text) put(Slot.input, pasted);
      return x.paste_read(read) !== 0;
    }),
    pasteWritten: (outcome) => act(null, () => x.paste_written(outcome)),
    about: () => act(null, () => x.about()),
    // Conversion and reading back, outside the model: no state to keep, but
    // memory may run out here too.
    convert(amount) {
      try {
        put(Slot.input, amount);
        x.convert();
        return get(Slot.output);
      } catch (e) {
        recover(e);
        return null;
      }
    },
    // A text pasted into 小写金额, tidied as Paste-and-copy tidies the
    // clipboard's; null when memory ran out.
    tidyPasted(pasted) {
      try {
        put(Slot.input, pasted);
        x.clean_pasted();
        return get(Slot.output);
      } catch (e) {
        recover(e);
        return null;
      }
    },
    // Why 小写金额 may not hold `amount`, in Chinese; '' when it may; null
    // when memory ran out.
    amountRefusal(amount) {
      try {
        put(Slot.input, amount);
        return x.check_amount() ? get(Slot.reason) : '';
      } catch (e) {
        recover(e);
        return null;
      }
    },
    // {fault, offset, digits, reason}: fault 0 and the digits, or the code
    // talvok-cli --reverse names and the reason in Chinese.
    read(upperText) {
      try {
        put(Slot.input, upperText);
        const fault = x.read_upper();
        return {fault, offset: fault ? x.reading_offset() >>> 0 : 0, digits: get(Slot.output),
                reason: get(Slot.reason)};
      } catch (e) {
        recover(e);
        return null;
      }
    },
    // {fault, offset, upper, iso, reason}: a date typed with digits, as
    // talvok-cli --date reads it: fault 0, the rule's uppercase and the date
    // as YYYY-MM-DD, or the fault's code and the reason in Chinese.
    date(typed) {
      try {
        put(Slot.input, typed);
        const fault = x.convert_date();
        return {fault, offset: fault ? x.date_offset() >>> 0 : 0, upper: get(Slot.output),
                iso: get(Slot.isoDate), reason: get(Slot.reason)};
      } catch (e) {
        recover(e);
        return null;
      }
    },
    // {fault, offset, iso, reason}: an uppercase date read back as
    // talvok-cli --date --reverse reads it (`strict`: with --strict): fault 0
    // and the date as YYYY-MM-DD, or the fault's code and the reason in Chinese.
    readDate(upperText, strict) {
      try {
        put(Slot.input, upperText);
        const fault = x.read_upper_date(strict ? 1 : 0);
        return {fault, offset: fault ? x.upper_date_offset() >>> 0 : 0, iso: get(Slot.output),
                reason: get(Slot.reason)};
      } catch (e) {
        recover(e);
        return null;
      }
    },
    // Lines separated by '\n' (no line break after the last), each tidied as
    // a pasted cell and converted, in one call: {count, upper, faults,
    // offsets, reasons}: `upper` each line's uppercase (empty when the line is
    // empty or refused) followed by '\n'; `faults` and `offsets` each line's
    // ColumnFault and the place of its character in the line; `reasons` the
    // Chinese reasons of the first `reasonsWanted` refused lines. null when
    // memory ran out.
    column(lines, reasonsWanted) {
      try {
        put(Slot.input, lines);
        const count = x.convert_column(reasonsWanted) >>> 0;
        const upper = get(Slot.output);
        const reasons = get(Slot.reason);
        return {count, upper, reasons: reasons ? reasons.slice(0, -1).split('\n') : [],
                faults: new Uint8Array(x.memory.buffer, x.column_faults_data(), count).slice(),
                offsets: new Uint32Array(x.memory.buffer, x.column_offsets_data(), count).slice()};
      } catch (e) {
        recover(e);
        return null;
      }
    },
    // For the tests: memory taken up to `units` more, as other work would.
    occupy: (units) => act(null, () => x.slot_resize(Slot.reason, units)),
  };
}

if (typeof module !== 'undefined') {
  module.exports = {TalvokCore, checkNames, columnRows, Notice, PasteRead, CopyOutcome, Slot, Effect, DateText,
                    ReadingText, PageText, ColumnFault, ColumnText};
}
