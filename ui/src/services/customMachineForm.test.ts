import { describe, expect, it } from 'vitest';
import { CUSTOM_MACHINE_TEMPLATE, type CustomMachine } from './machines';
import { canUpdate, formOf, machineFromForm, nameProblem, newCustomMachine } from './customMachineForm';

const custom = (model: string, id: string): CustomMachine => ({
  ...structuredClone(CUSTOM_MACHINE_TEMPLATE),
  model,
  id,
});
const list = [custom('ALPHA', '1'), custom('BETA', '2')];

describe('the name of a custom machine', () => {
  it.each([
    ['a built-in model', 'QVM152R', '1', 'duplicate'],
    ['another custom machine', 'BETA', '1', 'duplicate'],
    ['its own name', 'ALPHA', '1', null],
    ['its own name with spaces around', '  ALPHA ', '1', null],
    ['too long', 'ABCDEFGHIJK', '1', 'invalid'],
    ['a letter with a diacritic', 'Ä', '1', 'invalid'],
    ['empty', '   ', '1', 'invalid'],
  ])('%s', (_name, name, id, problem) => {
    expect(nameProblem(name, id, list)).toBe(problem);
  });
});

describe('update', () => {
  it('is allowed only with a selection, a good name and sizes of at least 10 mm', () => {
    const form = formOf(list[0]);
    expect(canUpdate(form, '1', list)).toBe(true);
    expect(canUpdate(form, null, list)).toBe(false);
    expect(canUpdate({ ...form, name: 'BETA' }, '1', list)).toBe(false);
    expect(canUpdate({ ...form, sizeX: 9.99 }, '1', list)).toBe(false);
    expect(canUpdate({ ...form, sizeY: Number.NaN }, '1', list)).toBe(false);
  });

  it('builds the record from the template, the form and the id; other fields return to the template', () => {
    const edited = { ...custom('ALPHA', '1'), maxStitches: 99, pitch: { max: 5, min: 0.05, resolution: 0.05 } };
    const form = { ...formOf(edited), name: ' NEW ', sizeX: 100.03, sizeY: 50, supportsMuteNdlBarBase: true };
    const record = machineFromForm(form, '1');
    expect(record).toEqual({
      ...CUSTOM_MACHINE_TEMPLATE,
      id: '1',
      model: 'NEW',
      sewingArea: { leftEdge: -1000.3, rightEdge: 1000.3, bottomEdge: -500, topEdge: 500 },
      supportsMuteNdlBarBase: true,
    });
    expect(record.sewingArea.rightEdge).not.toBe(Math.round(record.sewingArea.rightEdge));
  });

  it('loads a record as its size in millimetres', () => {
    expect(formOf(list[0])).toMatchObject({ name: 'ALPHA', sizeX: 300, sizeY: 200 });
  });
});

describe('new custom machine', () => {
  it('takes the first free CUSTOM name and a new id', () => {
    const a = newCustomMachine([custom('CUSTOM', 'x')]);
    const b = newCustomMachine([custom('CUSTOM', 'x')]);
    expect(a.model).toBe('CUSTOM-2');
    expect(a.id).not.toBe(b.id);
    expect({ ...a, id: undefined, model: undefined }).toEqual({
      ...CUSTOM_MACHINE_TEMPLATE,
      id: undefined,
      model: undefined,
    });
  });
});
