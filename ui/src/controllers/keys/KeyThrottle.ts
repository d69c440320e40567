// One gate per key event type: the first event runs at once and closes the gate for 200 ms;
// events while it is closed are dropped (no trailing call).

export const KEY_THROTTLE_MS = 200;

export class KeyThrottle {
  private readonly gates = new Map<string, ReturnType<typeof setTimeout>>();

  constructor(private readonly ms = KEY_THROTTLE_MS) {}

  throttle(key: string, action: () => void): boolean {
    if (this.gates.has(key)) return false;
    this.gates.set(
      key,
      setTimeout(() => this.gates.delete(key), this.ms),
    );
    action();
    return true;
  }

  cancelAll(): void {
    for (const timer of this.gates.values()) clearTimeout(timer);
    this.gates.clear();
  }
}
