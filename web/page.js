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
  document.title = core.caption;

  // Before an edit: the selection, for an edit that memory stopped.
  let beforeEdit = [0, 0];
  const fields = () => ({lower: lower.value, upper: upper.value});

  // Carries out what an action of the model left for the view.
  function apply(answer, selection) {
    if (answer.fields) {
      if (lower.value !== answer.fields.lower) lower.value = answer.fields.lower;
      if (upper.value !== answer.fields.upper) upper.value = answer.fields.upper;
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

  // Live conversion; a refused edit is undone by the model, with the range
  // it replaced selected again. An input method's composition counts once
  // it is committed.
  let composing = false;
  lower.addEventListener('beforeinput', () => {
    beforeEdit = [lower.selectionStart, lower.selectionEnd];
  });
  lower.addEventListener('compositionstart', () => { composing = true; });
  lower.addEventListener('compositionend', () => { composing = false; edited(); });
  lower.addEventListener('input', (e) => { if (!composing && !e.isComposing) edited(); });
  function edited() { apply(core.lowerEdited(fields(), lower.selectionEnd), beforeEdit); }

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
  const pasteAndCopy = () => exclusive(async () => {
    let read = PasteRead.notAllowed, text = '';
    if (api && api.readText) {
      try {
        text = await api.readText();
        read = text.length > core.maxPastedLength ? PasteRead.tooLong : PasteRead.text;
      } catch (e) {
        read = PasteRead.notAllowed;
      }
    }
    const answer = core.pasteRead(fields(), read, text);
    apply(answer);
    if (answer.value) apply(core.pasteWritten(outcome(await write(core.upper()))));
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

  // Reading an uppercase amount back.
  const reading = $('reading'), result = $('reading-result');
  reading.addEventListener('input', () => {
    const text = reading.value;
    const answer = text ? core.read(text) : {fault: 0, digits: ''};
    if (!answer) {
      show(Notice.outOfMemory);
      return;
    }
    result.textContent = answer.fault ? answer.reason : answer.digits;
    result.classList.toggle('refused', answer.fault !== 0);
    result.dataset.fault = answer.fault;
  });

  // Cheque dates: typed in any form the core reads, or picked from the
  // calendar, which fills the typed field. The core decides; the picker
  // follows the field when it holds a date.
  const date = $('date'), picker = $('date-picker');
  const dateUpper = $('date-upper'), dateResult = $('date-result');
  let dated = null;  // the field's last reading; null while it is empty
  // `fromPicker`: the picker is left as the user set it, even to a date the
  // core refuses, while its parts are being typed.
  function dateEdited(fromPicker) {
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

  lower.focus();
  document.documentElement.dataset.ready = '1';
})();
