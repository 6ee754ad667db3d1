// A TypeScript program using the package as its declarations describe it
// (types.test.js type-checks it, strictly, against the installed package).
// Each @ts-expect-error line is a use the declarations must refuse.
import {check, checkPair, clean, dateToUpper, readDate, readUpper, TalvokError, toUpper, version} from 'talvok';
import type {PairCheck, ReadOptions, WriteOptions} from 'talvok';

const options: WriteOptions = {renminbi: true, yuanRound: false, zhengUpright: false, traditional: false, negative: false};
const strict: ReadOptions = {strict: true};
const upper: string = toUpper('1234.56', options);
const digits: string = readUpper(upper, strict);
const pair: PairCheck = checkPair('1234.56', upper, strict);
const ok: boolean = pair.ok && pair.amount === pair.upper;
const dates: string[] = [dateToUpper('2026-01-15'), dateToUpper(new Date()), readDate('贰零贰陆年零壹月壹拾伍日', {})];
const nothing: void = check(clean('¥1,234.50'));

try {
  toUpper('1.234');
} catch (e) {
  if (e instanceof TalvokError) {
    const code: number = e.code;
    const index: number | null = e.index;
    const reasons: string[] = [e.message, e.messageZh];
    const side: 'amount' | 'upper' | undefined = e.side;
    console.log(code, index, reasons, side);
  }
}
console.log(version, digits, ok, dates, nothing);

// @ts-expect-error an amount is a string
toUpper(1234.56);
// @ts-expect-error no such option
toUpper('1', {renmimbi: true});
// @ts-expect-error reading takes no writing option
readUpper('壹元整', {traditional: true});
// @ts-expect-error index may be null
const place: number = new TalvokError().index;
console.log(place);
