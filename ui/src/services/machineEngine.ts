// Applying a machine's limits to the engine.
import type { QorLibModule } from '@/engine';
import { machineLimits, type Machine } from './machines';

export function applyMachine(programmer: QorLibModule, machine: Machine): void {
  programmer.UpdateMachine(...machineLimits(machine));
}
