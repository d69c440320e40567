// Lengths cross to the engine as integers in 0.05 mm units; the interface shows millimetres.
export const MM_PER_UNIT = 0.05;

export function pulseToMm(units: number): number {
  return units * MM_PER_UNIT;
}

/** Millimetres to hundredths, for display and CSV export. */
export function pulseToMmDisplay(units: number): number {
  return Math.round(units * MM_PER_UNIT * 100) / 100;
}

export function mmToPulse(mm: number): number {
  return mm / MM_PER_UNIT;
}

export function mmToPulseRounded(mm: number): number {
  return Math.round(mm / MM_PER_UNIT);
}
