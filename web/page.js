// The page as the converter dialog's third view: its fields, buttons and
// message dialog, the browser's clipboard, and the reading-back group.
(async function () {
  const $ = (id) => document.getElementById(id);
  const lower = $('lower'), upper = $('upper'), notice = $('notice');
  let core;
  try {
    // The module comes gzipped (build-web.sh); the browser inflates it.
    const zipped = Uint8Array.from(atob(TALVOK_WASM), (c) => c.charCodeAt(0));
    const inflated = new Response(zipped).body.pipeThrough(new DecompressionStream('gzip'));
    const bytes = await new Response(inflated).arrayBuffer();
    // Compiled at once: the first conversion is ready sooner than with the
    // asynchronous compile, and the module is small.
    core = TalvokCore(new WebAssembly.Module(bytes));
  } catch (e) {
    // A page built from sources that disagree, or a browser too old to
    // inflate the module, says so where it is seen.
    document.body.textContent = `Talvok: ${e.message}`;
    throw e;
  }
  // The dialog's caption heads the page for a screen reader's outline too.
  document.title = $('caption').textContent = core.caption;

  // What a screen reader is told: the latest result, once typing pauses, in
  // one polite region, rather than every result of every keystroke.
  const announcer = $('announcer');
  let announcing = 0;
  function announce(text) {
    clearTimeout(announcing);
    announcing = setTimeout(() => { announcer.textContent = text; }, 700);
  }

  // Before an edit: the selection, for an edit that memory stopped.
  let beforeEdit = [0, 0];
  const fields = () => ({lower: lower.value, upper: upper.value});

  // Carries out what an action of the model left for the view.
  function apply(answer, selection) {
    if (answer.fields) {
      if (lower.value !== answer.fields.lower) lower.value = answer.fields.lower;
      if (upper.value !== answer.fields.upper) {
        upper.value = answer.fields.upper;
        announce(upper.value);
      }
    }
    if (answer.outOfMemory && selection) lower.setSelectionRange(selection[0], selection[1]);
    if (answer.selection) lower.setSelectionRange(answer.selection[0], answer.selection[1]);
    if (answer.notice >= 0) show(answer.notice);
  }

  // The message dialog: OK has the focus, Enter and Esc close it, and the
  // focus goes back where it was.
  let returnFocus = null;
  const show = (n) => present(core.notices[n], n === Notice.about);
  function present(words, linked) {
    $('notice-caption').textContent = words.caption || 'Talvok';
    const body = $('notice-text');
    body.textContent = '';
    const text = words.text.replace(/\n+$/, '');
    const at = linked ? text.indexOf(core.homePage) : -1;
    if (at >= 0) {
      const link = document.createElement('a');
      link.href = core.homePage;
      link.target = '_blank';
      link.rel = 'noopener noreferrer';
      link.textContent = core.homePage;
      body.append(text.slice(0, at), link, text.slice(at + core.homePage.length));
    } else {
      body.textContent = text;
    }
    if (!notice.open) {
      returnFocus = document.activeElement;
      notice.showModal();
    }
    $('notice-ok').focus();
  }
  $('notice-ok').addEventListener('click', () => notice.close());
  notice.addEventListener('close', () => {
    if (returnFocus && returnFocus.isConnected) returnFocus.focus();
  });

  // 小写金额's own line: why an edit or a paste was refused, until the next
  // edit that is kept. Written only when it changes, and told through the
  // one polite region, so that a screen reader says it once, not at every
  // refused key.
  const lowerMessage = $('lower-message');
  const tell = (words) => {
    if (lowerMessage.textContent === words) return;
    lowerMessage.textContent = words;
    if (words) announce(words);
  };
  const texts = core.pageTexts;

  // An input method commits digits and the point in full width (０-９, ．,
  // and 。 from the '.' key in Chinese punctuation mode); in these fields they
  // can mean nothing else. Each maps to one unit: the caret stays put.
  function narrow(field) {
    const text = field.value.replace(/[０-９．。]/g, (c) => (c > '．' ? String.fromCharCode(c.charCodeAt(0) - 0xFEE0)
                                                                        : '.'));
    if (text === field.value) return;
    const [start, end] = [field.selectionStart, field.selectionEnd];
    field.value = text;
    field.setSelectionRange(start, end);
  }

  // Live conversion; a refused edit is undone by the model, with the range
  // it replaced selected again, and the line says why. An input method's
  // composition counts once it is committed.
  let composing = false;
  lower.addEventListener('beforeinput', () => {
    beforeEdit = [lower.selectionStart, lower.selectionEnd];
  });
  lower.addEventListener('compositionstart', () => { composing = true; });
  lower.addEventListener('compositionend', () => { composing = false; edited(); });
  lower.addEventListener('input', (e) => { if (!composing && !e.isComposing) edited(); });
  function edited() {
    narrow(lower);
    const refusal = core.amountRefusal(lower.value);
    apply(core.lowerEdited(fields(), lower.selectionEnd), beforeEdit);
    if (refusal !== null) tell(refusal);
  }

  // Ctrl+V (or a phone's 粘贴) takes what Paste-and-copy takes: the text
  // tidied as a cell's amount, in place of the selection, when the field may
  // then hold it. Otherwise nothing changes, and the line says why.
  lower.addEventListener('paste', (e) => {
    if (!e.clipboardData) return;
    e.preventDefault();
    const tidied = core.tidyPasted(e.clipboardData.getData('text/plain'));
    const [start, end] = [lower.selectionStart, lower.selectionEnd];
    const refusal = tidied && core.amountRefusal(lower.value.slice(0, start) + tidied + lower.value.slice(end));
    if (tidied === null || refusal === null) {
      show(Notice.outOfMemory);
    } else if (!tidied) {
      tell(texts[PageText.nothingToPaste]);
    } else if (refusal) {
      tell(texts[PageText.notPasted] + refusal);
    } else if (!document.execCommand('insertText', false, tidied)) {
      // Through the editor where it can, so that Ctrl+Z undoes the paste;
      // its input event converts.
      beforeEdit = [start, end];
      lower.setRangeText(tidied, start, end, 'end');
      edited();
    }
  });

  // The clipboard. The Clipboard API where the browser offers it (a file,
  // https, localhost); otherwise the copy goes through a selected field.
  const api = navigator.clipboard;
  async function write(text) {
    if (api && api.writeText) {
      try {
        await api.writeText(text);
        return true;
      } catch (e) {
        return false;
      }
    }
    const focused = document.activeElement;
    const carrier = document.createElement('textarea');
    carrier.value = text;
    carrier.className = 'carrier';
    document.body.append(carrier);
    carrier.select();
    let copied = false;
    try { copied = document.execCommand('copy'); } catch (e) { copied = false; }
    carrier.remove();
    if (focused) focused.focus();
    return copied;
  }
  const outcome = (written) => (written ? CopyOutcome.copied : CopyOutcome.failed);

  // One clipboard action at a time: a click while a read or write is
  // outstanding does nothing, as on a busy clipboard.
  let clipboardAction = false;
  async function exclusive(action) {
    if (clipboardAction) return;
    clipboardAction = true;
    try { await action(); } finally { clipboardAction = false; }
  }
  const copy = () => exclusive(async () => {
    apply(core.copyWritten(outcome(await write(core.upper()))));
  });
  // The page's own words in place of the model's message.
  const instead = (answer, words) => {
    apply({...answer, notice: -1});
    present({text: words, caption: ''});
  };
  // Whether the browser asked the user before it answered a read: the
  // permission went from prompt to granted where the browser tells
  // (chromium); otherwise the read kept waiting, as only a question to the
  // user makes it (firefox's paste pop-up).
  const kAnswerWait = 1500;  // ms
  async function readPermission() {
    try {
      return (await navigator.permissions.query({name: 'clipboard-read'})).state;
    } catch (e) {
      return '';
    }
  }
  const pasteAndCopy = () => exclusive(async () => {
    let read = PasteRead.notAllowed, text = '', asked = false;
    if (api && api.readText) {
      const before = await readPermission();
      const started = performance.now();
      try {
        text = await api.readText();
        read = text.length > core.maxPastedLength ? PasteRead.tooLong : PasteRead.text;
      } catch (e) {
        read = PasteRead.notAllowed;
      }
      asked = before ? before === 'prompt' && (await readPermission()) === 'granted'
                     : performance.now() - started > kAnswerWait;
    }
    const answer = core.pasteRead(fields(), read, text);
    if (answer.notice === Notice.pasteNotAllowed) {
      instead(answer, texts[PageText.notAllowed]);
    } else if (read === PasteRead.text && !text && answer.notice === Notice.pasteRefused) {
      instead(answer, texts[asked ? PageText.emptyAfterPrompt : PageText.emptyClipboard]);
    } else {
      apply(answer);
    }
    if (!answer.value) return;
    tell('');  // the field holds the pasted amount now
    const written = await write(core.upper());
    const after = core.pasteWritten(outcome(written));
    // A write refused once the moment of the click had passed, spent on the
    // question: the fields keep the amount, and 复制 now has a fresh click.
    const activation = navigator.userActivation;
    if (!written && asked && !(activation && activation.isActive) && after.notice === Notice.copyFailed) {
      instead(after, texts[PageText.writeExpired]);
    } else {
      apply(after);
    }
  });

  $('copy').addEventListener('click', copy);
  $('paste-copy').addEventListener('click', pasteAndCopy);
  $('about').addEventListener('click', () => apply(core.about()));
  lower.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && !e.isComposing) {
      e.preventDefault();
      copy();
    }
  });
  // The uppercase field wraps, yet is one line of text.
  upper.addEventListener('keydown', (e) => { if (e.key === 'Enter') e.preventDefault(); });

  // A reading's result shown, and told; null: nothing read.
  function showResult(output, answer, text) {
    output.textContent = answer ? (answer.fault ? answer.reason : text) : '';
    output.classList.toggle('refused', answer !== null && answer.fault !== 0);
    output.dataset.fault = answer ? answer.fault : 0;
    announce(output.textContent);
  }
  // Its Copy: the result, told as the amount's copy is once the write has
  // settled; nothing is written for a text not read.
  const readingWords = (n, reason) => ({caption: '', text: core.readingTexts[n] + (reason ? '\n' + reason : '')});
  const copyResult = (answer, text) => exclusive(async () => {
    if (!answer) {
      present(readingWords(ReadingText.nothingToCopy));
    } else if (answer.fault) {
      present(readingWords(ReadingText.refused, answer.reason));
    } else if (await write(text)) {
      apply(core.copyWritten(CopyOutcome.copied));
    } else {
      present(readingWords(ReadingText.copyFailed));
    }
  });
  // An edit is read once it is committed: not while an input method composes.
  function whenCommitted(field, edited) {
    field.addEventListener('input', (e) => { if (!e.isComposing) edited(); });
    field.addEventListener('compositionend', edited);
  }
  function copyOnEnter(field, copyIt) {
    field.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' && !e.isComposing) {
        e.preventDefault();
        copyIt();
      }
    });
  }

  // Reading an uppercase amount back.
  const reading = $('reading'), result = $('reading-result');
  let read = null;  // the field's last reading; null while it is empty
  whenCommitted(reading, () => {
    read = reading.value ? core.read(reading.value) : null;
    if (reading.value && !read) {
      show(Notice.outOfMemory);
      return;
    }
    showResult(result, read, read && read.digits);
  });
  const copyReading = () => copyResult(read, read && read.digits);
  $('reading-copy').addEventListener('click', copyReading);
  copyOnEnter(reading, copyReading);

  // Reading an uppercase date back, as a bank takes it or, strictly, only as
  // the rule writes it.
  const dateReading = $('date-reading'), strict = $('date-strict');
  const dateReadingResult = $('date-reading-result');
  let dateRead = null;
  function dateReadingEdited() {
    dateRead = dateReading.value ? core.readDate(dateReading.value, strict.checked) : null;
    if (dateReading.value && !dateRead) {
      show(Notice.outOfMemory);
      return;
    }
    showResult(dateReadingResult, dateRead, dateRead && dateRead.iso);
  }
  whenCommitted(dateReading, dateReadingEdited);
  strict.addEventListener('change', dateReadingEdited);
  const copyDateReading = () => copyResult(dateRead, dateRead && dateRead.iso);
  $('date-reading-copy').addEventListener('click', copyDateReading);
  copyOnEnter(dateReading, copyDateReading);

  // Cheque dates: typed in any form the core reads, or picked from the
  // calendar, which fills the typed field. The core decides; the picker
  // follows the field when it holds a date.
  const date = $('date'), picker = $('date-picker');
  const dateUpper = $('date-upper'), dateResult = $('date-result');
  let dated = null;  // the field's last reading; null while it is empty
  // `fromPicker`: the picker is left as the user set it, even to a date the
  // core refuses, while its parts are being typed.
  function dateEdited(fromPicker) {
    if (!fromPicker) narrow(date);
    const text = date.value;
    dated = text ? core.date(text) : null;
    if (text && !dated) {
      show(Notice.outOfMemory);
      return;
    }
    dateUpper.value = dated ? dated.upper : '';
    dateResult.textContent = dated ? dated.reason : '';
    dateResult.classList.toggle('refused', dated !== null && dated.fault !== 0);
    dateResult.dataset.fault = dated ? dated.fault : 0;
    announce(dated ? dated.upper || dated.reason : '');
    if (!fromPicker && picker.value !== (dated ? dated.iso : '')) picker.value = dated ? dated.iso : '';
  }
  date.addEventListener('input', (e) => { if (!e.isComposing) dateEdited(false); });
  date.addEventListener('compositionend', () => dateEdited(false));
  // A date input's value is empty until its year, month and day are all set.
  picker.addEventListener('input', () => {
    if (!picker.value || picker.value === date.value) return;
    date.value = picker.value;
    dateEdited(true);
  });
  // Copy: the uppercase date, told as the amount's copy is, once the write
  // has settled; nothing is written for a field without a date.
  const dateWords = (text) => ({text, caption: ''});
  const copyDate = () => exclusive(async () => {
    if (!dated) {
      present(dateWords(core.dateTexts[DateText.nothingToCopy]));
    } else if (dated.fault) {
      present(dateWords(core.dateTexts[DateText.refused] + '\n' + dated.reason));
    } else if (await write(dated.upper)) {
      apply(core.copyWritten(CopyOutcome.copied));
    } else {
      present(dateWords(core.dateTexts[DateText.copyFailed]));
    }
  });
  $('date-copy').addEventListener('click', copyDate);
  date.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && !e.isComposing) {
      e.preventDefault();
      copyDate();
    }
  });

  // A column at once: one amount a line, as a spreadsheet copies a column;
  // the uppercase column beside it, row for row, a refused line empty there
  // and listed below with its reason. A long column is converted in slices,
  // the page answering between them; a new edit drops the work in progress.
  const column = $('column'), columnUpper = $('column-upper');
  const columnStatus = $('column-status'), columnFaults = $('column-faults');
  const said = (n, ...numbers) => numbers.reduce((t, k) => t.replace('#', k), core.columnTexts[n]);
  const kSlice = 20000;       // lines per call into the module: about 10 ms
  const kListed = 1000;       // refused lines listed with their reasons
  let columnRun = 0;          // the edit the work in progress is for
  let columnDone = Promise.resolve();
  let columnCopy = '';        // what Copy places: every row and its line break
  const nextTask = () => new Promise((r) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => r();
    channel.port2.postMessage(0);
  });
  const tooLarge = (text, rows) => text.length > core.maxColumnUnits ||
      (rows || columnRows(text)).count > core.maxColumnLines;
  // The uppercase column shows only the rows in sight, each as high as a
  // row of the field: a browser lays out a field of 100,000 lines for
  // seconds, and the field's own rows are the user's.
  const [sizer, shownRows] = columnUpper.children;
  let upperRows = [];
  let fieldLines = 0;  // the field's lines, a last empty one included
  function drawRows() {
    const style = getComputedStyle(shownRows);
    const height = parseFloat(style.lineHeight);
    const first = Math.max(0, Math.floor(columnUpper.scrollTop / height) - 50);
    // As high as the field's text with its padding, so both scroll as far,
    // also while the rows below are still being converted.
    sizer.style.height = fieldLines * height + 2 * parseFloat(style.paddingTop) + 'px';
    shownRows.style.top = first * height + 'px';
    shownRows.textContent = upperRows.slice(first, first + 150).join('\n');
  }
  // The status is told through the one polite region once the column is
  // done, not at every slice's progress.
  function showColumn(status, upperText, faults) {
    columnStatus.textContent = status;
    if (status) announce(status);
    upperRows = upperText ? upperText.slice(0, -1).split('\n') : [];
    drawRows();
    // Beside the field's rows, which a paste scrolls to its end.
    if (columnUpper.scrollTop !== column.scrollTop) columnUpper.scrollTop = column.scrollTop;
    columnFaults.replaceChildren(...faults);
  }
  function refuseColumn() {
    ++columnRun;
    columnCopy = '';
    columnDone = Promise.resolve();
    fieldLines = 0;
    showColumn(said(ColumnText.tooLarge), '', []);
  }
  function columnEdited() {
    const text = column.value;
    const rows = text.length > core.maxColumnUnits ? null : columnRows(text);
    if (!rows || tooLarge(text, rows)) {
      refuseColumn();
      return;
    }
    fieldLines = rows.count + (text.endsWith('\n') ? 1 : 0);
    columnDone = convertColumn(++columnRun, rows);
  }
  async function convertColumn(run, rows) {
    columnCopy = '';
    let upperText = '', refused = 0, start = 0;
    const shown = [];
    for (let first = 0; first < rows.count; first += kSlice) {
      let end = start - 1;
      for (let n = 0; n < kSlice && end < rows.text.length; ++n) {
        const next = rows.text.indexOf('\n', end + 1);
        end = next < 0 ? rows.text.length : next;
      }
      const slice = core.column(rows.text.slice(start, end), kListed - shown.length);
      if (!slice) {
        show(Notice.outOfMemory);
        return;
      }
      start = end + 1;
      upperText += slice.upper;
      let reason = 0;
      slice.faults.forEach((fault, n) => {
        if (!fault) return;
        ++refused;
        if (reason >= slice.reasons.length) return;
        const item = document.createElement('li');
        item.textContent = said(ColumnText.line, first + n + 1) + slice.reasons[reason++];
        item.dataset.line = first + n + 1;
        item.dataset.fault = fault;
        shown.push(item);
      });
      if (first + kSlice < rows.count) {
        // The first rows at once, then on in the background.
        if (first === 0) showColumn('', upperText, shown);
        columnStatus.textContent = said(ColumnText.working, first + kSlice, rows.count);
        await nextTask();
        if (run !== columnRun) return;
      }
    }
    if (refused > shown.length) {
      const more = document.createElement('li');
      more.textContent = said(ColumnText.more, refused - shown.length);
      shown.push(more);
    }
    columnCopy = upperText;
    showColumn(rows.count ? said(ColumnText.lines, rows.count) +
                   (refused ? said(ColumnText.refused, refused) : '') : '',
               upperText, shown);
  }
  column.addEventListener('input', (e) => { if (!e.isComposing) columnEdited(); });
  column.addEventListener('compositionend', columnEdited);
  // A paste beyond the limit never reaches the field, which would hold up
  // the tab before any script could refuse it; the field keeps its column.
  column.addEventListener('paste', (e) => {
    const pasted = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
    const value = column.value;
    if (tooLarge(value.slice(0, column.selectionStart) + pasted + value.slice(column.selectionEnd))) {
      e.preventDefault();
      columnStatus.textContent = said(ColumnText.tooLarge);
      announce(columnStatus.textContent);
    }
  });
  // Rows side by side stay side by side as either field scrolls.
  column.addEventListener('scroll', () => { columnUpper.scrollTop = column.scrollTop; });
  columnUpper.addEventListener('scroll', () => {
    column.scrollTop = columnUpper.scrollTop;
    drawRows();
  });
  const copyColumn = () => exclusive(async () => {
    await columnDone;
    if (!columnCopy) {
      present(dateWords(said(tooLarge(column.value) ? ColumnText.tooLarge : ColumnText.nothingToCopy)));
    } else if (await write(columnCopy)) {
      apply(core.copyWritten(CopyOutcome.copied));
    } else {
      present(dateWords(said(ColumnText.copyFailed)));
    }
  });
  $('column-copy').addEventListener('click', copyColumn);

  lower.focus();
  document.documentElement.dataset.ready = '1';
})();
