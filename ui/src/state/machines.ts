// The current machine and the user's custom machines (at most 10, kept in custom-machines.json).
import { effectScope, watch } from 'vue';
import {
  CUSTOM_MACHINE_TEMPLATE,
  DEFAULT_MACHINE,
  findMachine,
  type CustomMachine,
  type Machine,
} from '@/services/machines';
import { useChannel } from './channel';
import { plainCopy } from './plain';
import { CUSTOM_MACHINES_FILE, usePersistentStore } from './stores';

export const MAX_CUSTOM_MACHINES = 10;

/** The current machine; not kept between runs, so every run starts with the default. */
export function useMachine() {
  return useChannel<Machine>('Machine', () => plainCopy(DEFAULT_MACHINE));
}

function isObject(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

function takeFields<T extends object>(template: T, stored: unknown): T {
  const out = plainCopy(template) as Record<string, unknown>;
  if (!isObject(stored)) return out as T;
  for (const [key, value] of Object.entries(stored)) {
    const def = (template as Record<string, unknown>)[key];
    if (isObject(def)) out[key] = takeFields(def, value);
    else if (def === null || def === undefined) out[key] = value;
    else if (typeof value === typeof def && !(typeof value === 'number' && !Number.isFinite(value))) out[key] = value;
  }
  return out as T;
}

/**
 * A stored custom machine as the page can use it: an entry without a model name is dropped;
 * fields of the wrong kind take the template's value, and an entry without `id` gets one.
 */
export function readCustomMachine(stored: unknown): CustomMachine | null {
  if (!isObject(stored) || typeof stored.model !== 'string' || stored.model === '') return null;
  const machine = takeFields({ ...CUSTOM_MACHINE_TEMPLATE, thicknessDetectionResolution: 0.01 }, stored) as Machine;
  const { thicknessDetectionResolution: t } = stored;
  machine.thicknessDetectionResolution = typeof t === 'number' && Number.isFinite(t) ? t : t === null ? null : 0.01;
  const id = typeof stored.id === 'string' && stored.id !== '' ? stored.id : crypto.randomUUID();
  return { ...machine, id };
}

export function readCustomMachines(stored: unknown): CustomMachine[] {
  if (!Array.isArray(stored)) return [];
  return stored.map(readCustomMachine).filter((m): m is CustomMachine => m !== null);
}

let started = false;
let scope = effectScope(true);

export function useCustomMachines() {
  const customMachines = useChannel<CustomMachine[]>('CustomMachines', []);
  const isCustomMachineDialogOpen = useChannel<boolean>('is-custom-machine-dialog-open', false);
  const isMachineSelectDialogOpen = useChannel<boolean>('is-machine-select-dialog-open', false);

  if (!started) {
    started = true;
    const store = usePersistentStore(CUSTOM_MACHINES_FILE);
    store
      .get<unknown>('machines')
      .then((stored) => {
        if (stored !== undefined) customMachines.value = readCustomMachines(stored);
      })
      .catch(() => undefined)
      .finally(() => {
        scope.run(() =>
          watch(
            customMachines,
            (list) => {
              store.set('machines', list).catch(() => undefined);
            },
            { deep: true },
          ),
        );
      });
  }

  const isMaxReached = () => customMachines.value.length >= MAX_CUSTOM_MACHINES;

  function addCustomMachine(machine: CustomMachine): boolean {
    if (isMaxReached()) return false;
    customMachines.value.push(machine);
    return true;
  }

  function saveCustomMachine(machine: CustomMachine): boolean {
    const i = customMachines.value.findIndex((m) => m.id === machine.id);
    if (i < 0) return addCustomMachine(machine);
    customMachines.value.splice(i, 1, machine);
    return true;
  }

  function removeCustomMachine(id: string): void {
    customMachines.value = customMachines.value.filter((m) => m.id !== id);
  }

  return {
    MAX_CUSTOM_MACHINES,
    customMachines,
    isCustomMachineDialogOpen,
    isMachineSelectDialogOpen,
    isMaxReached,
    addCustomMachine,
    saveCustomMachine,
    removeCustomMachine,
  };
}

/** The first free name among CUSTOM, CUSTOM-2, CUSTOM-3, ... */
export function nextCustomMachineName(customMachines: readonly Machine[]): string {
  if (!findMachine('CUSTOM', customMachines)) return 'CUSTOM';
  for (let n = 2; ; n++) {
    const name = `CUSTOM-${n}`;
    if (!findMachine(name, customMachines)) return name;
  }
}

/** Forgets that the custom machines were loaded (tests). */
export function resetCustomMachinesState(): void {
  started = false;
  scope.stop();
  scope = effectScope(true);
}
