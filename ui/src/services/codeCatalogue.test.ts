import { describe, expect, it } from 'vitest';
import { ECodeId } from '@/engine/enums';
import {
  codeDataToValue,
  codeDefaultValue,
  codeIcon,
  codeIconUrl,
  codeLabel,
  codeLabelKey,
  codeMax,
  codeMin,
  codeSortKey,
  codeStep,
  codeValueToData,
  defaultCodeData,
  hasCode,
  isOptionOutputSet,
  machineCodes,
  optionOutputFlags,
  optionOutputMask,
  optionOutputNumbers,
  packTrigger,
  PLACEABLE_CODES,
  triggerFlag,
  triggerOption,
} from './codeCatalogue';
import { CUSTOM_MACHINE_TEMPLATE, DEFAULT_MACHINE, findMachine, type Machine } from './machines';

const machine = (model: string): Machine => findMachine(model)!;
const keyOnly = (key: string) => key;

describe('code table', () => {
  it.each([
    // id, default value, min, max, step, default data
    [ECodeId.CODE_NONE, 0, 0, 0, 1, 0],
    [ECodeId.SEWING_SPEED, 2000, 400, 2800, 100, 20],
    [ECodeId.TENSION, 160, 10, 500, 1, 160],
    [ECodeId.PRESS_HEIGHT, 5, 0, 10, 0.1, 50],
    [ECodeId.TENSION_LEGACY, 1, 0, 0, 1, 1],
    [ECodeId.REVERSE, 0, 0, 0, 1, 0],
    [ECodeId.BASTE, 0, 0, 0, 1, 0],
    [ECodeId.SLOW_SPEED, 0, 0, 0, 1, 0],
    [ECodeId.OPTION_OUT3, 0, 0, 0, 1, 1],
    [ECodeId.TRIM, 0, 0, 0, 1, 0],
    [ECodeId.TRIGGER, 0, 0, 24, 1, 1],
    [ECodeId.SPLIT, 0, 0, 0, 1, 0],
    [ECodeId.THICKNESS_DETECT, 0, -17, 17, 0.01, 0],
    [ECodeId.MEASURE_REF_HEIGHT, 0, 0, 0, 1, 0],
    [ECodeId.MUTE_NDL_BAR_BASE, 0, 0, 0, 1, 0],
    [ECodeId.END, 0, 0, 0, 1, 0],
    [16, 0, 0, 0, 1, 0],
    [-1, 0, 0, 0, 1, 0],
  ])('code %i without machine', (id, value, min, max, step, data) => {
    expect([codeDefaultValue(id), codeMin(id), codeMax(id), codeStep(id), defaultCodeData(id)]).toEqual([
      value,
      min,
      max,
      step,
      data,
    ]);
  });

  it.each([
    ['QVM120T', 20],
    ['QVM170T', 24],
    ['QVM152SX', 24],
    ['QVM175R', 16],
  ])('the trigger maximum of %s is %i', (model, max) => {
    expect(codeMax(ECodeId.TRIGGER, machine(model))).toBe(max);
    expect(codeMax(ECodeId.SEWING_SPEED, machine(model))).toBe(2800);
  });

  it.each([
    ['QVM175R', 0.06],
    ['QVM152R', 0.04],
    ['QVM152SX', 0.04],
    ['QVM152T', 0.01],
  ])('the thickness step of %s is %f', (model, step) => {
    expect(codeStep(ECodeId.THICKNESS_DETECT, machine(model))).toBe(step);
    expect(codeStep(ECodeId.PRESS_HEIGHT, machine(model))).toBe(0.1);
  });

  it.each([
    [0.01, 0.01],
    [null, 0.01],
    [0, 0.01],
    [Number.NaN, 0.01],
  ])('a custom machine with thickness resolution %s steps by %f', (resolution, step) => {
    const custom = { ...CUSTOM_MACHINE_TEMPLATE, thicknessDetectionResolution: resolution };
    expect(codeStep(ECodeId.THICKNESS_DETECT, custom)).toBe(step);
  });

  it.each([
    [ECodeId.SEWING_SPEED, 20, null, 2000],
    [ECodeId.SEWING_SPEED, 4, null, 400],
    [ECodeId.PRESS_HEIGHT, 3, null, 0.3],
    [ECodeId.PRESS_HEIGHT, 100, null, 10],
    [ECodeId.THICKNESS_DETECT, -283, 'QVM175R', -16.98],
    [ECodeId.THICKNESS_DETECT, 7, 'QVM152SX', 0.28],
    [ECodeId.THICKNESS_DETECT, -1700, null, -17],
  ])('code %i data %i reads as %f (machine %s)', (id, data, model, value) => {
    const m = model ? machine(model) : null;
    expect(codeDataToValue(id, data, m)).toBe(value);
    expect(codeValueToData(id, value, m)).toBe(data);
  });

  it('a typed value becomes the nearest whole number of steps', () => {
    expect(codeValueToData(ECodeId.SEWING_SPEED, 2049)).toBe(20);
    expect(codeValueToData(ECodeId.SEWING_SPEED, 2050)).toBe(21);
    expect(codeValueToData(ECodeId.PRESS_HEIGHT, 0.35)).toBe(4);
    expect(codeValueToData(ECodeId.THICKNESS_DETECT, 0.1, machine('QVM175R'))).toBe(2);
  });
});

describe('labels and icons', () => {
  it.each([
    [ECodeId.CODE_NONE, 0, 'main.code.none', ''],
    [ECodeId.SEWING_SPEED, 0, 'main.code.speed', 'icons/speed.svg'],
    [ECodeId.TENSION, 0, 'main.code.tension', 'icons/tension.svg'],
    [ECodeId.PRESS_HEIGHT, 0, 'main.code.press_height', 'icons/foot.svg'],
    [ECodeId.TENSION_LEGACY, 0, 'main.code.tension_legacy', 'icons/tension-legacy.svg'],
    [ECodeId.REVERSE, 0, 'main.code.reverse', 'icons/no-image.svg'],
    [ECodeId.BASTE, 0, 'main.code.baste', 'icons/baste.svg'],
    [ECodeId.SLOW_SPEED, 0, 'main.code.slow_speed', 'icons/eceleration.svg'],
    [ECodeId.OPTION_OUT3, 0, 'main.code.option_output_3', 'icons/option.svg'],
    [ECodeId.TRIM, 0, 'main.code.trim', 'icons/thread-cut.svg'],
    [ECodeId.TRIGGER, 0, 'main.code.code_param_trigger1', 'icons/trigger.svg'],
    [ECodeId.TRIGGER, 4, 'main.code.code_param_trigger5', 'icons/trigger.svg'],
    [ECodeId.TRIGGER, 5, 'main.code.trigger', 'icons/trigger.svg'],
    [ECodeId.TRIGGER, -1, 'main.code.trigger', 'icons/trigger.svg'],
    [ECodeId.SPLIT, 0, 'main.code.split', 'icons/split.svg'],
    [ECodeId.THICKNESS_DETECT, 0, 'main.code.thickness_detect', 'icons/thickness-detect.svg'],
    [ECodeId.MEASURE_REF_HEIGHT, 0, 'main.code.measure_ref_height', 'icons/measure-ref-height.svg'],
    [ECodeId.MUTE_NDL_BAR_BASE, 0, 'main.code.mute_ndl_bar_base', 'icons/mute-ndl-bar-base.svg'],
    [ECodeId.END, 0, 'main.code.end', 'icons/no-image.svg'],
    [99, 0, 'main.code.unknown', ''],
  ])('code %i subData %i: %s, %j', (id, subData, key, icon) => {
    expect(codeLabelKey(id, subData)).toBe(key);
    expect(codeIcon(id)).toBe(icon);
    expect(codeIconUrl(id)).toBe(icon === '' ? '' : `/${icon}`);
  });

  it('adds the unit suffix only when asked for', () => {
    const t = (key: string) => ({ 'main.code.speed': 'Speed', 'main.code.press_height': 'Height' })[key] ?? key;
    expect(codeLabel(t, ECodeId.SEWING_SPEED)).toBe('Speed');
    expect(codeLabel(t, ECodeId.SEWING_SPEED, 0, true)).toBe('Speed (sti/min)');
    expect(codeLabel(t, ECodeId.PRESS_HEIGHT, 0, true)).toBe('Height (mm)');
    expect(codeLabel(t, ECodeId.THICKNESS_DETECT, 0, true)).toBe('main.code.thickness_detect (mm)');
    expect(codeLabel(t, ECodeId.TRIGGER, 2, true)).toBe('main.code.code_param_trigger3');
  });
});

describe('code order and presence', () => {
  it('the five triggers sort one after another between TRIGGER and SPLIT', () => {
    const codes = [
      { id: ECodeId.SPLIT, subData: 0 },
      { id: ECodeId.TRIGGER, subData: 4 },
      { id: ECodeId.TRIM, subData: 0 },
      { id: ECodeId.TRIGGER, subData: 0 },
      { id: ECodeId.TRIGGER, subData: 2 },
    ];
    const sorted = [...codes].sort((a, b) => codeSortKey(a) - codeSortKey(b));
    expect(sorted.map((c) => [c.id, c.subData])).toEqual([
      [ECodeId.TRIM, 0],
      [ECodeId.TRIGGER, 0],
      [ECodeId.TRIGGER, 2],
      [ECodeId.TRIGGER, 4],
      [ECodeId.SPLIT, 0],
    ]);
  });

  it('a trigger is present only with its own subData; another code by id alone', () => {
    const list = [
      { id: ECodeId.TRIGGER, subData: 1 },
      { id: ECodeId.SEWING_SPEED, subData: 7 },
    ];
    expect(hasCode(list, { id: ECodeId.TRIGGER, subData: 1 })).toBe(true);
    expect(hasCode(list, { id: ECodeId.TRIGGER, subData: 0 })).toBe(false);
    expect(hasCode(list, { id: ECodeId.SEWING_SPEED, subData: 0 })).toBe(true);
    expect(hasCode(list, { id: ECodeId.TRIM, subData: 0 })).toBe(false);
  });
});

describe('codes a machine offers', () => {
  const ids = (m: Machine) => machineCodes(m, keyOnly).map((c) => (c.id === ECodeId.TRIGGER ? `T${c.subData}` : c.id));
  const { SEWING_SPEED, TENSION_LEGACY, TENSION, PRESS_HEIGHT, SLOW_SPEED, OPTION_OUT3, TRIM, SPLIT } = ECodeId;
  const { THICKNESS_DETECT, MEASURE_REF_HEIGHT, MUTE_NDL_BAR_BASE } = ECodeId;
  const triggers = ['T0', 'T1', 'T2', 'T3', 'T4'];

  it('the placeable list: fixed order, five triggers, data 0, never reverse, baste or end', () => {
    expect(PLACEABLE_CODES.map((c) => [c.id, c.data, c.subData])).toEqual([
      [SEWING_SPEED, 0, 0],
      [TENSION_LEGACY, 0, 0],
      [TENSION, 0, 0],
      [PRESS_HEIGHT, 0, 0],
      [SLOW_SPEED, 0, 0],
      [OPTION_OUT3, 0, 0],
      [TRIM, 0, 0],
      ...[0, 1, 2, 3, 4].map((s) => [ECodeId.TRIGGER, 0, s]),
      [SPLIT, 0, 0],
      [THICKNESS_DETECT, 0, 0],
      [MEASURE_REF_HEIGHT, 0, 0],
      [MUTE_NDL_BAR_BASE, 0, 0],
    ]);
  });

  it.each([
    // An R machine: absolute tension, thickness detection, neither slow speed nor option output.
    ['QVM152R', [SEWING_SPEED, TENSION, PRESS_HEIGHT, TRIM, ...triggers, SPLIT, THICKNESS_DETECT, MEASURE_REF_HEIGHT]],
    [
      'QVM180R',
      [
        SEWING_SPEED,
        TENSION,
        PRESS_HEIGHT,
        TRIM,
        ...triggers,
        SPLIT,
        THICKNESS_DETECT,
        MEASURE_REF_HEIGHT,
        MUTE_NDL_BAR_BASE,
      ],
    ],
    // A T machine with the legacy tension level and no thickness detection.
    ['QVM120T', [SEWING_SPEED, TENSION_LEGACY, PRESS_HEIGHT, SLOW_SPEED, OPTION_OUT3, TRIM, ...triggers, SPLIT]],
    ['QVM170T', [SEWING_SPEED, TENSION, PRESS_HEIGHT, SLOW_SPEED, OPTION_OUT3, TRIM, ...triggers, SPLIT]],
    [
      'QVM152SX',
      [
        SEWING_SPEED,
        TENSION,
        PRESS_HEIGHT,
        SLOW_SPEED,
        OPTION_OUT3,
        TRIM,
        ...triggers,
        SPLIT,
        THICKNESS_DETECT,
        MEASURE_REF_HEIGHT,
      ],
    ],
  ])('%s', (model, expected) => {
    expect(ids(machine(model))).toEqual(expected);
  });

  it('a machine without any optional code offers the fixed ones only', () => {
    const bare = {
      ...DEFAULT_MACHINE,
      supportsNewTensionCode: false,
      supportsThicknessDetection: false,
      supportsSlowCode: false,
      supportsOptionOut3Code: false,
      supportsMuteNdlBarBase: false,
    };
    expect(ids(bare)).toEqual([SEWING_SPEED, TENSION_LEGACY, PRESS_HEIGHT, TRIM, ...triggers, SPLIT]);
  });

  it('each entry carries its label without unit and its icon', () => {
    const t = (key: string) => `<${key}>`;
    const codes = machineCodes(machine('QVM152SX'), t);
    expect(codes[0]).toEqual({ id: SEWING_SPEED, subData: 0, label: '<main.code.speed>', src: 'icons/speed.svg' });
    expect(codes.find((c) => c.id === ECodeId.TRIGGER && c.subData === 3)).toEqual({
      id: ECodeId.TRIGGER,
      subData: 3,
      label: '<main.code.code_param_trigger4>',
      src: 'icons/trigger.svg',
    });
  });
});

describe('trigger packing', () => {
  it.each([
    [0, 0, false],
    [5, 5, false],
    [63, 63, false],
    [64, 0, true],
    [64 + 5, 5, true],
    [64 + 24, 24, true],
    [127, 63, true],
  ])('data %i is option %i, flag %s', (data, option, flag) => {
    expect([triggerOption(data), triggerFlag(data)]).toEqual([option, flag]);
    expect(packTrigger(option, flag)).toBe(data);
  });

  it('an option number keeps to its six bits and never sets the flag by itself', () => {
    expect(packTrigger(64, false)).toBe(0);
    expect(packTrigger(65, true)).toBe(65);
  });
});

describe('option-output packing', () => {
  it.each([
    [0, [false, false, false], []],
    [1, [true, false, false], [1]],
    [2, [false, true, false], [2]],
    [4, [false, false, true], [3]],
    [5, [true, false, true], [1, 3]],
    [7, [true, true, true], [1, 2, 3]],
    [8 + 2, [false, true, false], [2]],
  ])('data %i', (data, flags, numbers) => {
    expect(optionOutputFlags(data)).toEqual(flags);
    expect(optionOutputNumbers(data)).toEqual(numbers);
    expect(flags.map((_, i) => isOptionOutputSet(data, i))).toEqual(flags);
  });

  it.each([
    [[1, 3], 5],
    [[1, 2, 3], 7],
    [[2, 2], 2],
    [[], 0],
    [[0, 4, -1, 1.5], 0],
  ])('the mask of outputs %j is %i', (outputs, mask) => {
    expect(optionOutputMask(outputs)).toBe(mask);
  });

  it('an index outside 0 to 2 is never set', () => {
    expect([-1, 3, 4].map((i) => isOptionOutputSet(0xff, i))).toEqual([false, false, false]);
  });
});
