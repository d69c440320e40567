// The machine code catalogue: label, icon, value range and step of every code, the codes each
// machine offers for placing, the default data of a new code, and the bit packing of trigger and
// option-output values. A code's `data` counts steps: the value shown is data x step.
import { ECodeId } from '@/engine';
import type { Machine } from './machines';

export interface CodeEntry {
  /** Catalogue key of the label. */
  labelKey: string;
  /** Unit suffix of the label, where the code has a unit. */
  unit: string;
  /** Icon path relative to the site root; empty where the code has none. */
  icon: string;
  defaultValue: number;
  min: number;
  max: number;
  step: number;
}

/** The parts of a machine record that the catalogue reads. */
export type CodeMachine = Pick<
  Machine,
  | 'triggerCodeOptionMax'
  | 'thicknessDetectionResolution'
  | 'supportsNewTensionCode'
  | 'supportsThicknessDetection'
  | 'supportsSlowCode'
  | 'supportsOptionOut3Code'
  | 'supportsMuteNdlBarBase'
>;

export interface CodeRef {
  id: number;
  subData: number;
}

export interface CodeRecord extends CodeRef {
  data: number;
}

/** A code the user can place, as the code pickers list it. */
export interface OfferedCode extends CodeRef {
  label: string;
  src: string;
}

export type Translate = (key: string) => string;

/** Triggers a code can carry: subData 0 to 4. */
export const TRIGGER_COUNT = 5;
/** The trigger maximum without a machine. */
export const DEFAULT_TRIGGER_MAX = 24;
/** The thickness-detection step of a machine that names none (mm). */
export const DEFAULT_THICKNESS_STEP = 0.01;

const plain = (labelKey: string, icon: string, defaultValue = 0): CodeEntry => ({
  labelKey,
  unit: '',
  icon,
  defaultValue,
  min: 0,
  max: 0,
  step: 1,
});

const UNKNOWN: CodeEntry = plain('main.code.unknown', '');

const CODES: Readonly<Record<ECodeId, CodeEntry>> = {
  [ECodeId.CODE_NONE]: plain('main.code.none', ''),
  [ECodeId.SEWING_SPEED]: {
    labelKey: 'main.code.speed',
    unit: ' (sti/min)',
    icon: 'icons/speed.svg',
    defaultValue: 2000,
    min: 400,
    max: 2800,
    step: 100,
  },
  [ECodeId.TENSION]: {
    labelKey: 'main.code.tension',
    unit: '',
    icon: 'icons/tension.svg',
    defaultValue: 160,
    min: 10,
    max: 500,
    step: 1,
  },
  [ECodeId.PRESS_HEIGHT]: {
    labelKey: 'main.code.press_height',
    unit: ' (mm)',
    icon: 'icons/foot.svg',
    defaultValue: 5,
    min: 0,
    max: 10,
    step: 0.1,
  },
  [ECodeId.TENSION_LEGACY]: plain('main.code.tension_legacy', 'icons/tension-legacy.svg', 1),
  [ECodeId.REVERSE]: plain('main.code.reverse', 'icons/no-image.svg'),
  [ECodeId.BASTE]: plain('main.code.baste', 'icons/baste.svg'),
  [ECodeId.SLOW_SPEED]: plain('main.code.slow_speed', 'icons/eceleration.svg'),
  [ECodeId.OPTION_OUT3]: plain('main.code.option_output_3', 'icons/option.svg'),
  [ECodeId.TRIM]: plain('main.code.trim', 'icons/thread-cut.svg'),
  [ECodeId.TRIGGER]: {
    labelKey: 'main.code.trigger',
    unit: '',
    icon: 'icons/trigger.svg',
    defaultValue: 0,
    min: 0,
    max: DEFAULT_TRIGGER_MAX,
    step: 1,
  },
  [ECodeId.SPLIT]: plain('main.code.split', 'icons/split.svg'),
  [ECodeId.THICKNESS_DETECT]: {
    labelKey: 'main.code.thickness_detect',
    unit: ' (mm)',
    icon: 'icons/thickness-detect.svg',
    defaultValue: 0,
    min: -17,
    max: 17,
    step: DEFAULT_THICKNESS_STEP,
  },
  [ECodeId.MEASURE_REF_HEIGHT]: plain('main.code.measure_ref_height', 'icons/measure-ref-height.svg'),
  [ECodeId.MUTE_NDL_BAR_BASE]: plain('main.code.mute_ndl_bar_base', 'icons/mute-ndl-bar-base.svg'),
  [ECodeId.END]: plain('main.code.end', 'icons/no-image.svg'),
};

/** The catalogue entry of a code id (the "unknown" entry for ids outside the code set). */
export function codeEntry(id: number): CodeEntry {
  return Object.hasOwn(CODES, id) ? CODES[id as ECodeId] : UNKNOWN;
}

/** The label key of a code; triggers 0 to 4 have a numbered label of their own. */
export function codeLabelKey(id: number, subData = 0): string {
  if (id === ECodeId.TRIGGER && Number.isInteger(subData) && subData >= 0 && subData < TRIGGER_COUNT) {
    return `main.code.code_param_trigger${subData + 1}`;
  }
  return codeEntry(id).labelKey;
}

/** The translated label of a code, with its unit suffix when asked for. */
export function codeLabel(t: Translate, id: number, subData = 0, withUnit = false): string {
  const label = t(codeLabelKey(id, subData));
  return withUnit ? label + codeEntry(id).unit : label;
}

/** The icon path of a code (relative to the site root), empty for none and unknown codes. */
export function codeIcon(id: number): string {
  return codeEntry(id).icon;
}

/** The address from which the page loads a code's icon, empty where there is none. */
export function codeIconUrl(id: number): string {
  const icon = codeIcon(id);
  return icon === '' ? '' : `/${icon}`;
}

export function codeDefaultValue(id: number): number {
  return codeEntry(id).defaultValue;
}

export function codeMin(id: number): number {
  return codeEntry(id).min;
}

/** The largest value; the trigger's follows the machine. */
export function codeMax(id: number, machine?: CodeMachine | null): number {
  if (id === ECodeId.TRIGGER && machine) return machine.triggerCodeOptionMax;
  return codeEntry(id).max;
}

function hasThicknessResolution(
  machine?: CodeMachine | null,
): machine is CodeMachine & { thicknessDetectionResolution: number } {
  const r = machine?.thicknessDetectionResolution;
  return typeof r === 'number' && Number.isFinite(r) && r > 0;
}

/** The value of one step of `data`; the thickness step follows the machine when it names one. */
export function codeStep(id: number, machine?: CodeMachine | null): number {
  if (id === ECodeId.THICKNESS_DETECT && hasThicknessResolution(machine)) return machine.thicknessDetectionResolution;
  return codeEntry(id).step;
}

/** The `data` of a newly placed code. */
export function defaultCodeData(id: number): number {
  if (id === ECodeId.OPTION_OUT3) return optionOutputMask([1]);
  if (id === ECodeId.TRIGGER) return 1;
  const entry = codeEntry(id);
  return Math.round(entry.defaultValue / entry.step);
}

// Steps such as 0.1 and 0.06 are not exact binary fractions; values are kept to this many decimals.
const DECIMALS = 1e6;

/** The value shown for a code's `data`. */
export function codeDataToValue(id: number, data: number, machine?: CodeMachine | null): number {
  return Math.round(data * codeStep(id, machine) * DECIMALS) / DECIMALS;
}

/** The `data` of a shown value: the nearest whole number of steps. */
export function codeValueToData(id: number, value: number, machine?: CodeMachine | null): number {
  return Math.round(Math.round((value / codeStep(id, machine)) * DECIMALS) / DECIMALS);
}

/** The order of codes in lists: by id, the five triggers one after another between TRIGGER and SPLIT. */
export function codeSortKey(code: CodeRef): number {
  return code.id === ECodeId.TRIGGER ? ECodeId.TRIGGER + code.subData / 10 : code.id;
}

/** Whether a list holds the code: a trigger must have the same subData, any other code the same id. */
export function hasCode(list: readonly CodeRef[], code: CodeRef): boolean {
  return list.some((c) => c.id === code.id && (code.id !== ECodeId.TRIGGER || c.subData === code.subData));
}

/** The codes that can be placed, in the order the pickers show them; reverse, baste and end never are. */
export const PLACEABLE_CODES: readonly Readonly<CodeRecord>[] = Object.freeze(
  [
    ECodeId.SEWING_SPEED,
    ECodeId.TENSION_LEGACY,
    ECodeId.TENSION,
    ECodeId.PRESS_HEIGHT,
    ECodeId.SLOW_SPEED,
    ECodeId.OPTION_OUT3,
    ECodeId.TRIM,
    ...Array.from({ length: TRIGGER_COUNT }, () => ECodeId.TRIGGER),
    ECodeId.SPLIT,
    ECodeId.THICKNESS_DETECT,
    ECodeId.MEASURE_REF_HEIGHT,
    ECodeId.MUTE_NDL_BAR_BASE,
  ].map((id, i, ids) => Object.freeze({ id, data: 0, subData: id === ECodeId.TRIGGER ? i - ids.indexOf(id) : 0 })),
);

/** Whether the machine offers a placeable code. */
export function machineOffersCode(machine: CodeMachine, id: number): boolean {
  switch (id) {
    case ECodeId.TENSION_LEGACY:
      return !machine.supportsNewTensionCode;
    case ECodeId.TENSION:
      return machine.supportsNewTensionCode;
    case ECodeId.THICKNESS_DETECT:
    case ECodeId.MEASURE_REF_HEIGHT:
      return machine.supportsThicknessDetection;
    case ECodeId.SLOW_SPEED:
      return machine.supportsSlowCode;
    case ECodeId.OPTION_OUT3:
      return machine.supportsOptionOut3Code;
    case ECodeId.MUTE_NDL_BAR_BASE:
      return machine.supportsMuteNdlBarBase;
    default:
      return PLACEABLE_CODES.some((c) => c.id === id);
  }
}

/** The codes the machine offers for placing, with their labels (without unit) and icons. */
export function machineCodes(machine: CodeMachine, t: Translate): OfferedCode[] {
  return PLACEABLE_CODES.filter((c) => machineOffersCode(machine, c.id)).map((c) => ({
    id: c.id,
    subData: c.subData,
    label: codeLabel(t, c.id, c.subData),
    src: codeIcon(c.id),
  }));
}

// Trigger data: the option number in the low six bits, the flag in bit 6.
export const TRIGGER_FLAG = 64;
export const TRIGGER_OPTION_MASK = 63;

export function triggerOption(data: number): number {
  return data & TRIGGER_OPTION_MASK;
}

export function triggerFlag(data: number): boolean {
  return (data & TRIGGER_FLAG) !== 0;
}

/** The trigger data of an option number and flag; the option keeps to its six bits. */
export function packTrigger(option: number, flag: boolean): number {
  return (option & TRIGGER_OPTION_MASK) | (flag ? TRIGGER_FLAG : 0);
}

// Option-output data: output k (1 to 3) is bit value 2^(k - 1).
export const OPTION_OUTPUT_COUNT = 3;

/** The bit of output number 1 to 3 (0 for any other number). */
export function optionOutputBit(output: number): number {
  return Number.isInteger(output) && output >= 1 && output <= OPTION_OUTPUT_COUNT ? 1 << (output - 1) : 0;
}

/** Whether the output of index 0 to 2 is set; false for any other index. */
export function isOptionOutputSet(data: number, index: number): boolean {
  const bit = optionOutputBit(index + 1);
  return bit !== 0 && (data & bit) !== 0;
}

/** The three output flags, output 1 first. */
export function optionOutputFlags(data: number): boolean[] {
  return Array.from({ length: OPTION_OUTPUT_COUNT }, (_, i) => isOptionOutputSet(data, i));
}

/** The numbers (1 to 3) of the set outputs, ascending. */
export function optionOutputNumbers(data: number): number[] {
  return optionOutputFlags(data).flatMap((on, i) => (on ? [i + 1] : []));
}

/** The data of a list of output numbers; numbers outside 1 to 3 add nothing. */
export function optionOutputMask(outputs: readonly number[]): number {
  return outputs.reduce((mask, k) => mask | optionOutputBit(k), 0);
}
