// The form of the custom machine dialog: loading a record, checking the name, building the record.
import { CUSTOM_MACHINE_TEMPLATE, findMachine, isValidModelName, type CustomMachine } from './machines';
import { mmToPulse } from './units';
import { nextCustomMachineName } from '@/state/machines';
import { plainCopy } from '@/state/plain';

export const SIZE_MIN_MM = 10;
export const SIZE_MAX_MM = 3200;

export interface CustomMachineForm {
  name: string;
  sizeX: number;
  sizeY: number;
  supportsNewTensionCode: boolean;
  supportsThicknessDetection: boolean;
  supportsMuteNdlBarBase: boolean;
}

export function formOf(m: CustomMachine): CustomMachineForm {
  const a = m.sewingArea;
  return {
    name: m.model,
    sizeX: (a.rightEdge - a.leftEdge) * 0.05,
    sizeY: (a.topEdge - a.bottomEdge) * 0.05,
    supportsNewTensionCode: m.supportsNewTensionCode,
    supportsThicknessDetection: m.supportsThicknessDetection,
    supportsMuteNdlBarBase: m.supportsMuteNdlBarBase,
  };
}

export type NameProblem = 'duplicate' | 'invalid' | null;

/** A trimmed name that another machine (built-in or custom) has is a duplicate; else the EMB name rule applies. */
export function nameProblem(
  name: string,
  selectedId: string | null,
  customMachines: readonly CustomMachine[],
): NameProblem {
  const trimmed = name.trim();
  const others = customMachines.filter((m) => m.id !== selectedId);
  if (findMachine(trimmed, others)) return 'duplicate';
  if (!isValidModelName(trimmed)) return 'invalid';
  return null;
}

export function canUpdate(
  form: CustomMachineForm,
  selectedId: string | null,
  customMachines: readonly CustomMachine[],
): boolean {
  const sizeOk = (v: number) => Number.isFinite(v) && v >= SIZE_MIN_MM;
  return (
    selectedId !== null &&
    form.name.trim() !== '' &&
    nameProblem(form.name, selectedId, customMachines) === null &&
    sizeOk(form.sizeX) &&
    sizeOk(form.sizeY)
  );
}

/** The record an update saves: the template with the form's name, area and flags. */
export function machineFromForm(form: CustomMachineForm, id: string): CustomMachine {
  const h = mmToPulse(form.sizeX / 2);
  const v = mmToPulse(form.sizeY / 2);
  return {
    ...plainCopy(CUSTOM_MACHINE_TEMPLATE),
    id,
    model: form.name.trim(),
    sewingArea: { leftEdge: -h, rightEdge: h, bottomEdge: -v, topEdge: v },
    supportsNewTensionCode: form.supportsNewTensionCode,
    supportsThicknessDetection: form.supportsThicknessDetection,
    supportsMuteNdlBarBase: form.supportsMuteNdlBarBase,
  };
}

/** A new custom machine: the template with a new id and the first free CUSTOM name. */
export function newCustomMachine(customMachines: readonly CustomMachine[]): CustomMachine {
  return {
    ...plainCopy(CUSTOM_MACHINE_TEMPLATE),
    id: crypto.randomUUID(),
    model: nextCustomMachineName(customMachines),
  };
}
