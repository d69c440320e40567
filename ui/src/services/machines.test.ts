import { describe, expect, it } from 'vitest';
import {
  areaSizeMm,
  BUILT_IN_MACHINES,
  CUSTOM_MACHINE_TEMPLATE,
  DEFAULT_MACHINE,
  findMachine,
  isRSeries,
  isValidModelName,
  MACHINE_TABLE,
  machineLimits,
  type Machine,
} from './machines';
import { mmToPulse, mmToPulseRounded, pulseToMm, pulseToMmDisplay } from './units';

describe('machine table', () => {
  it('has 21 models in three series, with unique names', () => {
    expect([MACHINE_TABLE.tseries.length, MACHINE_TABLE.sseries.length, MACHINE_TABLE.rseries.length]).toEqual([
      11, 5, 5,
    ]);
    expect(new Set(BUILT_IN_MACHINES.map((m) => m.model)).size).toBe(21);
  });

  it.each([
    // model, area x/y, maxStitches, pitch, trigger, thickness, flags T Th Sl O3 M Sd, directory
    ['QVM120T', 1500, 1000, 20000, 12.7, 20, null, [false, false, true, true, false, false], 'QORDN00'],
    ['QVM170T', 5000, 4000, 100000, 20, 24, null, [true, false, true, true, false, false], 'QORDP00'],
    ['QVM152SPM', 5000, 3500, 20000, 20, 24, null, [true, false, true, true, false, false], 'QORDS00'],
    ['QVM152SX', 3000, 2000, 20000, 20, 24, 0.04, [true, true, true, true, false, true], 'QORDS00'],
    ['QVM175R', 8000, 4000, 100000, 20, 16, 0.06, [true, true, false, false, false, true], 'QORDR00'],
    ['QVM180R', 8000, 8500, 100000, 20, 16, 0.06, [true, true, false, false, true, true], 'QORDR00'],
  ] as const)('%s', (model, x, y, maxStitches, pitch, trigger, thickness, flags, directory) => {
    const m = findMachine(model)!;
    expect(m.sewingArea).toEqual({ leftEdge: -x, bottomEdge: -y, rightEdge: x, topEdge: y });
    expect([m.maxStitches, m.pitch.max, m.triggerCodeOptionMax, m.thicknessDetectionResolution]).toEqual([
      maxStitches,
      pitch,
      trigger,
      thickness,
    ]);
    expect([
      m.supportsNewTensionCode,
      m.supportsThicknessDetection,
      m.supportsSlowCode,
      m.supportsOptionOut3Code,
      m.supportsMuteNdlBarBase,
      m.supportsSdd,
    ]).toEqual(flags);
    expect(m.fileNameFormat).toBe(`D:\\HARWICK\\QOR\\${directory}\\QORS0***.SEW`);
    expect(m.maxFileSize).toBe(maxStitches === 20000 ? 81920 : 409600);
  });

  it('numbers the programs of QVM120T from 100 of 900, every other machine from 1 of 999', () => {
    const numbering = (m: Machine) => [m.firstProgramNo, m.numberOfPrograms];
    expect(numbering(findMachine('QVM120T')!)).toEqual([100, 900]);
    expect(
      BUILT_IN_MACHINES.filter((m) => m.model !== 'QVM120T').every(
        (m) => m.firstProgramNo === 1 && m.numberOfPrograms === 999,
      ),
    ).toBe(true);
  });

  it('gives the engine the default machine limits that Init takes', () => {
    expect(DEFAULT_MACHINE.model).toBe('QVM152SX');
    expect(machineLimits(DEFAULT_MACHINE)).toEqual([-3000, 2000, 3000, -2000, 20000, 400, 127, 81920]);
  });

  it('drops the fraction of a custom area edge toward zero', () => {
    const m = {
      ...CUSTOM_MACHINE_TEMPLATE,
      sewingArea: { leftEdge: -1000.5, bottomEdge: -750.25, rightEdge: 1000.5, topEdge: 750.25 },
    };
    expect(machineLimits(m).slice(0, 4)).toEqual([-1000, 750, 1000, -750]);
  });
});

describe('findMachine', () => {
  const custom = { ...CUSTOM_MACHINE_TEMPLATE, model: 'MINE', id: 'a' };
  const shadow = { ...CUSTOM_MACHINE_TEMPLATE, model: 'QVM152R', id: 'b' };
  it.each([
    ['QVM152SX', [], 'QVM152SX', undefined],
    ['qvm152sx', [], null, undefined],
    ['MINE', [custom], 'MINE', 'a'],
    ['QVM152R', [shadow], 'QVM152R', undefined],
    ['', [custom], null, undefined],
  ])('%s', (name, customs, model, id) => {
    const found = findMachine(name, customs);
    expect(found?.model ?? null).toBe(model);
    expect(found?.id).toBe(id);
  });
});

describe('isValidModelName', () => {
  it.each([
    ['ABCDEFGHIJ', true],
    ['ABCDEFGHIJK', false],
    ['A b_c-1', true],
    ['é', false],
    ['', false],
    ['a.b', false],
    ['日本', false],
  ])('%j is %s', (name, valid) => {
    expect(isValidModelName(name)).toBe(valid);
  });
});

describe('machine helpers', () => {
  it('isRSeries knows exactly the five R models', () => {
    expect(BUILT_IN_MACHINES.filter(isRSeries).map((m) => m.model)).toEqual(MACHINE_TABLE.rseries.map((m) => m.model));
    expect(isRSeries({ model: 'QVM152R ' })).toBe(false);
  });

  it('areaSizeMm writes the area to three decimals', () => {
    expect(areaSizeMm(DEFAULT_MACHINE)).toEqual({ width: 300, height: 200 });
    const odd = {
      ...CUSTOM_MACHINE_TEMPLATE,
      sewingArea: { leftEdge: -1000.01, bottomEdge: -1, rightEdge: 1000.01, topEdge: 1 },
    };
    expect(areaSizeMm(odd)).toEqual({ width: 100.001, height: 0.1 });
  });
});

describe('length units', () => {
  it.each([
    [100, 5, 5],
    [1, 0.05, 0.05],
    [3, 0.15000000000000002, 0.15],
    [-7, -0.35000000000000003, -0.35],
  ])('%i units', (units, mm, display) => {
    expect(pulseToMm(units)).toBeCloseTo(mm, 12);
    expect(pulseToMmDisplay(units)).toBe(display);
  });

  it('typed millimetres become units, rounded or not', () => {
    expect(mmToPulse(0.12)).toBeCloseTo(2.4, 12);
    expect(mmToPulseRounded(0.12)).toBe(2);
    expect(mmToPulseRounded(0.125)).toBe(3);
    expect(mmToPulseRounded(50)).toBe(1000);
  });
});
