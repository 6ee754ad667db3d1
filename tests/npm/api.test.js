// The package `talvok` as its users call it, installed from its tarball:
// each function's answers and refusals, the refusals' places as string
// indexes, and what is not a text or an option.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import * as talvok from 'talvok';
import {TalvokError} from 'talvok';

// The error a call throws, as a plain object for deepEqual.
function refusal(call) {
  try {
    call();
  } catch (e) {
    if (!(e instanceof TalvokError)) throw e;
    assert.ok(e instanceof Error);
    assert.equal(e.name, 'TalvokError');
    assert.ok(e.message.length > 0 && e.messageZh.length > 0);
    return e.side ? {code: e.code, index: e.index, side: e.side} : {code: e.code, index: e.index};
  }
  assert.fail('no refusal');
}

test('version names the release', () => {
  assert.match(talvok.version, /^\d+\.\d+\.\d+$/);
});

test('toUpper', () => {
  for (const [amount, upper] of [
    ['1234.56', '壹仟贰佰叁拾肆元伍角陆分'], ['12.', '壹拾贰元整'], ['.5', '零元伍角整'], ['0', '零元整'],
    ['100000', '壹拾万元整'], ['1000000.05', '壹佰万元零伍分'], ['999999999999.99', '玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分'],
    ['00012', '壹拾贰元整'],
  ]) {
    assert.equal(talvok.toUpper(amount), upper, amount);
    assert.equal(talvok.toUpper(amount, {}), upper, amount);
  }
  // Refused: the fault's number and the string index of its character.
  for (const [amount, code, index] of [
    ['12a', 104, 2], ['1.234', 102, 4], ['1.2.3', 103, 3], ['1234567890123', 101, 12],
    ['', 105, null], ['-1', 104, 0], ['１２', 104, 0], ['壹拾a', 104, 0],
    // Characters outside the BMP take two units: the index is where the
    // fault's first unit is. (No rule admits one, so one is always the
    // fault itself; an index past one is not to be had.)
    ['😀12', 104, 0], ['12😀', 104, 2], ['壹😀', 104, 0], ['1😀😀', 104, 1],
  ]) {
    assert.deepEqual(refusal(() => talvok.toUpper(amount)), {code, index}, amount);
  }
});

test('toUpper options', () => {
  for (const [options, amount, written] of [
    [{renminbi: true}, '12', '人民币壹拾贰元整'], [{yuanRound: true}, '12', '壹拾贰圆整'],
    [{zhengUpright: true}, '12', '壹拾贰元正'], [{traditional: true}, '23', '貳拾參元整'],
    [{traditional: true, yuanRound: true}, '30000', '參萬圓整'], [{negative: true}, '-12', '负壹拾贰元整'],
    [{renminbi: true, negative: true, traditional: true}, '-1.5', '人民幣負壹元伍角整'],
  ]) {
    assert.equal(talvok.toUpper(amount, options), written, JSON.stringify(options));
  }
  // Without its option a sign is refused, as the rule has it.
  assert.deepEqual(refusal(() => talvok.toUpper('-12')), {code: 104, index: 0}, '-12');
  // An option set false is no option.
  assert.equal(talvok.toUpper('12', {renminbi: false, negative: false}), '壹拾贰元整');
  assert.throws(() => talvok.toUpper('12', {renmimbi: true}), TypeError);
  assert.throws(() => talvok.toUpper('12', 'strict'), TypeError);
});

test('check', () => {
  for (const amount of ['0', '12.', '.5', '999999999999.99']) assert.equal(talvok.check(amount), undefined);
  for (const [amount, code, index] of [['1..5', 103, 2], ['1,234', 104, 1], ['.', 105, 0], ['', 105, null],
                                       ['1.5 ', 104, 3]]) {
    assert.deepEqual(refusal(() => talvok.check(amount)), {code, index}, amount);
  }
});

test('clean', () => {
  for (const [pasted, cleaned] of [
    ['¥1,234.50', '1234.50'], ['￥1，234，567.89\r\n', '1234567.89'], ['12 345．6', '12345.6'],
    ['1234,50', '1234,50'], ['abc', 'abc'], ['', ''],
  ]) {
    assert.equal(talvok.clean(pasted), cleaned, pasted);
  }
  // Longer than any answer of the other functions, and than the module's
  // own buffer.
  assert.equal(talvok.clean('1 '.repeat(20000)), '1'.repeat(20000));
});

test('readUpper', () => {
  for (const [upper, digits, options] of [
    ['壹元伍角整', '1.5'], ['壹仟贰佰叁拾肆元伍角陆分', '1234.56'], ['壹拾万元整', '100000'], ['零元整', '0'],
    ['伍分', '0.05'], ['人民币壹元整', '1'], ['壹圆正', '1'], ['壹元整', '1', {strict: true}],
    ['壹元整' + ' '.repeat(30000), '1'],
  ]) {
    assert.equal(talvok.readUpper(upper, options), digits, upper.trim());
  }
  for (const [upper, code, index, options] of [
    ['壹元零角伍分', 202, 3], ['壹元整😀', 218, 3], ['一元整', 203, 0], ['', 213, null],
    ['人民币壹元整', 221, 0, {strict: true}], ['壹圆整', 222, 1, {strict: true}],
  ]) {
    assert.deepEqual(refusal(() => talvok.readUpper(upper, options)), {code, index}, upper);
  }
});

test('checkPair', () => {
  assert.deepEqual(talvok.checkPair('1234.56', '壹仟贰佰叁拾肆元伍角陆分'), {ok: true, amount: '1234.56', upper: '1234.56'});
  assert.deepEqual(talvok.checkPair('1234.56', '壹仟贰佰叁拾肆元伍角整'), {ok: false, amount: '1234.56', upper: '1234.50'});
  assert.deepEqual(talvok.checkPair('.5', '伍角'), {ok: true, amount: '0.50', upper: '0.50'});
  // Signs: 负 read back, -0 is 0, a sign that differs is a mismatch.
  assert.deepEqual(talvok.checkPair('-1.5', '负壹元伍角整'), {ok: true, amount: '-1.50', upper: '-1.50'});
  assert.deepEqual(talvok.checkPair('1.5', '负壹元伍角整'), {ok: false, amount: '1.50', upper: '-1.50'});
  assert.deepEqual(talvok.checkPair('-0', '零元整'), {ok: true, amount: '0.00', upper: '0.00'});
  assert.deepEqual(talvok.checkPair('999999999999.99', talvok.toUpper('999999999999.99')),
                   {ok: true, amount: '999999999999.99', upper: '999999999999.99'});
  // A side that cannot be read throws; its index is in that side's text.
  for (const [amount, upper, want, options] of [
    ['1x', '壹元整', {code: 104, index: 1, side: 'amount'}],
    ['😀1', '壹元整', {code: 104, index: 0, side: 'amount'}],
    ['1x', '😀', {code: 104, index: 1, side: 'amount'}],
    ['1', '😀壹元整', {code: 220, index: 0, side: 'upper'}],
    ['1', '壹元😀', {code: 220, index: 2, side: 'upper'}],
    ['1', '壹元', {code: 204, index: 2, side: 'upper'}],
    ['1', '壹圆整', {code: 222, index: 1, side: 'upper'}, {strict: true}],
  ]) {
    assert.deepEqual(refusal(() => talvok.checkPair(amount, upper, options)), want, `${amount} ${upper}`);
  }
});

test('dateToUpper and readDate', () => {
  for (const [date, upper] of [
    ['2026-01-15', '贰零贰陆年零壹月壹拾伍日'], ['2026-10-20', '贰零贰陆年零壹拾月零贰拾日'],
    ['2024/2/29', '贰零贰肆年零贰月贰拾玖日'], ['2026.12.1', '贰零贰陆年壹拾贰月零壹日'], ['20260115', '贰零贰陆年零壹月壹拾伍日'],
    ['2026年1月15日', '贰零贰陆年零壹月壹拾伍日'], [new Date(2026, 0, 15), '贰零贰陆年零壹月壹拾伍日'],
  ]) {
    assert.equal(talvok.dateToUpper(date), upper, String(date));
    assert.equal(talvok.readDate(upper), talvok.readDate(upper, {strict: true}), upper);
  }
  assert.equal(talvok.readDate('贰零贰陆年零壹月壹拾伍日'), '2026-01-15');
  assert.equal(talvok.readDate('贰零贰陆年壹月拾伍日'), '2026-01-15');  // as a bank takes it
  for (const [call, code] of [
    [() => talvok.dateToUpper('2026-02-29'), 307], [() => talvok.dateToUpper('2026-04-31'), 305],
    [() => talvok.dateToUpper('2026-13-01'), 302], [() => talvok.dateToUpper(''), 308],
    [() => talvok.readDate('贰零贰陆年壹月拾伍日', {strict: true}), 329],
  ]) {
    assert.equal(refusal(call).code, code);
  }
  for (const [date, index] of [['2026-12/17', 7], ['2026-1-x', 7], ['2026-01-15😀', 10], ['😀2026-01-15', 0]]) {
    assert.equal(refusal(() => talvok.dateToUpper(date)).index, index, date);
  }
  assert.throws(() => talvok.dateToUpper(new Date(NaN)), RangeError);
});

test('the reasons in both languages', () => {
  try {
    talvok.toUpper('1.2.3');
    assert.fail('no refusal');
  } catch (e) {
    assert.equal(e.message, 'a second point');
    assert.equal(e.messageZh, '第4个字「.」：第二个小数点');
  }
});

test('what is not a text', () => {
  for (const call of [() => talvok.toUpper(12), () => talvok.check(null), () => talvok.clean(undefined),
                      () => talvok.readUpper(['壹元整']), () => talvok.checkPair('1'), () => talvok.dateToUpper(20260115),
                      () => talvok.readDate({})]) {
    assert.throws(call, TypeError);
  }
});
