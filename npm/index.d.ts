// talvok: amounts written with digits into the Chinese financial uppercase,
// read back, written pairs checked, and cheque dates.

/** How toUpper writes; every option off writes 壹仟贰佰叁拾肆元伍角陆分. */
export interface WriteOptions {
  /** 人民币 in front. */
  renminbi?: boolean;
  /** 圆 for 元. */
  yuanRound?: boolean;
  /** 正 for 整. */
  zhengUpright?: boolean;
  /** 貳 參 陸 萬 億 圓 for 贰 叁 陆 万 亿 元. */
  traditional?: boolean;
  /** A leading '-' accepted, written with 负. */
  negative?: boolean;
}

/** How an uppercase text is read: by default as a bank takes it (the
 * variants the rules allow); strict, only as Talvok writes it. */
export interface ReadOptions {
  strict?: boolean;
}

/** A written pair's verdict when both sides can be read. */
export interface PairCheck {
  /** Both sides name the same amount. */
  ok: boolean;
  /** The amount the digits name, with two decimals: '1234.56'. */
  amount: string;
  /** The amount the uppercase names, with two decimals: '1234.50'. */
  upper: string;
}

/** A text the rules refuse. */
export class TalvokError extends Error {
  name: 'TalvokError';
  /** The fault's number, as include/talvok/talvok.h numbers it (104: a
   * character that is neither a digit nor a point). */
  code: number;
  /** Where the fault stands, in UTF-16 units from 0 (a JavaScript string
   * index: text[index] is the character at fault, or its first half); null
   * for a text refused as a whole, such as an empty one. */
  index: number | null;
  /** The reason in English: "a second point". */
  message: string;
  /** The reason in Chinese, as the web page words it. */
  messageZh: string;
  /** checkPair: the side that cannot be read. */
  side?: 'amount' | 'upper';
}

/** The release of the library: "1.1.2". */
export const version: string;

/** The uppercase of an amount written with digits (0-9 and at most one
 * point, at most 12 digits before it and 2 after it, at least one digit):
 * toUpper('1234.56') is '壹仟贰佰叁拾肆元伍角陆分', toUpper('12.') '壹拾贰元整'.
 * @throws {TalvokError} an amount the rules refuse (a '-' without `negative`)
 * @throws {RangeError} an option the library does not know */
export function toUpper(amount: string, options?: WriteOptions): string;

/** Returns when `amount` is an amount written with digits (no tidying).
 * @throws {TalvokError} the first fault, and where */
export function check(amount: string): void;

/** A text pasted from a spreadsheet tidied as Talvok's Paste-and-copy tidies
 * it (spaces, a full-width point, line breaks at the end, one currency sign
 * in front, commas that separate thousands): clean('¥1,234.50') is
 * '1234.50'. The result need not be an amount: check or toUpper tells. */
export function clean(text: string): string;

/** An uppercase amount read back into digits, as talvok-cli --reverse prints
 * them: readUpper('壹元伍角整') is '1.5', readUpper('壹拾万元整') '100000'.
 * @throws {TalvokError} a text the rules for amounts on bills refuse */
export function readUpper(text: string, options?: ReadOptions): string;

/** An amount with digits and its uppercase, as written on a cheque or
 * voucher, compared: {ok: true, amount: '1.50', upper: '1.50'}.
 * @throws {TalvokError} a side that cannot be read (`side` names it) */
export function checkPair(amount: string, upper: string, options?: ReadOptions): PairCheck;

/** A cheque date's uppercase: dateToUpper('2026-01-15') is
 * '贰零贰陆年零壹月壹拾伍日'. Takes 2026-01-15, 2026/1/15, 2026.1.15, 20260115,
 * 2026年1月15日, or a Date (its day in local time).
 * @throws {TalvokError} a text that is not a date, or a day the calendar has not */
export function dateToUpper(date: string | Date): string;

/** An uppercase date read back as 'YYYY-MM-DD'.
 * @throws {TalvokError} a text that is not an uppercase date */
export function readDate(text: string, options?: ReadOptions): string;
