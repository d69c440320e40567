// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { nextTick } from 'vue';
import { CUSTOM_MACHINE_TEMPLATE, type CustomMachine } from '@/services/machines';
import { resetChannels } from './channel';
import {
  MAX_CUSTOM_MACHINES,
  nextCustomMachineName,
  readCustomMachines,
  resetCustomMachinesState,
  useCustomMachines,
} from './machines';
import { closeAllStores, localStorageKey } from './stores';

const KEY = localStorageKey('custom-machines.json', 'machines');
const custom = (model: string, id = model): CustomMachine => ({
  ...structuredClone(CUSTOM_MACHINE_TEMPLATE),
  model,
  id,
});

const flush = async () => {
  for (let i = 0; i < 5; i++) await nextTick();
};

describe('nextCustomMachineName', () => {
  it.each([
    [[], 'CUSTOM'],
    [['CUSTOM'], 'CUSTOM-2'],
    [['CUSTOM', 'CUSTOM-2'], 'CUSTOM-3'],
    [['CUSTOM-2', 'CUSTOM-3'], 'CUSTOM'],
    [['CUSTOM', 'CUSTOM-3'], 'CUSTOM-2'],
  ])('with %j gives %s', (names, expected) => {
    expect(nextCustomMachineName(names.map((n) => custom(n)))).toBe(expected);
  });
});

describe('readCustomMachines', () => {
  it.each([
    ['a text', 'machines'],
    ['an object', { model: 'X' }],
    ['null', null],
    ['a number', 3],
  ])('a stored value that is %s gives no custom machines', (_name, stored) => {
    expect(readCustomMachines(stored)).toEqual([]);
  });

  it('keeps the usable entries of a damaged list and completes them from the template', () => {
    const good = custom('GOOD', 'id-1');
    const list = readCustomMachines([
      good,
      'junk',
      null,
      { id: 'no-model' },
      { model: 'PART', id: 'id-2', sewingArea: { leftEdge: 'wide', rightEdge: 100 }, maxStitches: null },
      { model: 'NOID' },
    ]);
    expect(list.map((m) => m.model)).toEqual(['GOOD', 'PART', 'NOID']);
    expect(list[0]).toEqual(good);
    expect(list[1].sewingArea).toEqual({ ...CUSTOM_MACHINE_TEMPLATE.sewingArea, rightEdge: 100 });
    expect(list[1].maxStitches).toBe(CUSTOM_MACHINE_TEMPLATE.maxStitches);
    expect(list[2].id).toMatch(/^[0-9a-f-]{36}$/);
  });
});

describe('useCustomMachines (browser mode)', () => {
  beforeEach(() => {
    localStorage.clear();
    resetChannels();
    resetCustomMachinesState();
  });
  afterEach(async () => {
    resetCustomMachinesState();
    await closeAllStores();
  });

  it('a stored list replaces the empty one; every change writes the whole list back', async () => {
    localStorage.setItem(KEY, JSON.stringify([custom('A')]));
    const { customMachines, addCustomMachine, saveCustomMachine, removeCustomMachine } = useCustomMachines();
    await flush();
    expect(customMachines.value.map((m) => m.model)).toEqual(['A']);

    addCustomMachine(custom('B'));
    await flush();
    saveCustomMachine({ ...custom('A2', 'A'), maxStitches: 5 });
    await flush();
    expect(JSON.parse(localStorage.getItem(KEY)!).map((m: CustomMachine) => [m.id, m.model])).toEqual([
      ['A', 'A2'],
      ['B', 'B'],
    ]);
    customMachines.value[1].sewingArea.topEdge = 77;
    await flush();
    expect(JSON.parse(localStorage.getItem(KEY)!)[1].sewingArea.topEdge).toBe(77);
    removeCustomMachine('A');
    await flush();
    expect(JSON.parse(localStorage.getItem(KEY)!).map((m: CustomMachine) => m.id)).toEqual(['B']);
  });

  it('a corrupt file leaves the list empty and the file untouched', async () => {
    localStorage.setItem(KEY, '[{"model": "A", ');
    const { customMachines } = useCustomMachines();
    await flush();
    expect(customMachines.value).toEqual([]);
    expect(localStorage.getItem(KEY)).toBe('[{"model": "A", ');
  });

  it('takes at most ten machines; saving an unknown id adds it', async () => {
    const { customMachines, addCustomMachine, saveCustomMachine, isMaxReached } = useCustomMachines();
    await flush();
    for (let i = 0; i < MAX_CUSTOM_MACHINES - 1; i++) expect(addCustomMachine(custom(`M${i}`))).toBe(true);
    expect(isMaxReached()).toBe(false);
    expect(saveCustomMachine(custom('M9'))).toBe(true);
    expect(isMaxReached()).toBe(true);
    expect(addCustomMachine(custom('M10'))).toBe(false);
    expect(saveCustomMachine(custom('M11'))).toBe(false);
    expect(saveCustomMachine({ ...custom('M0'), maxStitches: 1 })).toBe(true);
    expect(customMachines.value).toHaveLength(10);
  });
});
