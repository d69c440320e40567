// Program files made by our own engine module in Node, for the file tests.
import { TARGET_FILE, type QorLibModule } from '@/engine/qorlib';
import { DEFAULT_MACHINE, machineLimits } from '@/services/machines';
import { loadNodeEngine } from '@/testing/nodeEngine';

let engine: Promise<QorLibModule> | null = null;

export interface ProgramSpec {
  /** Lines of 100 mm, 5 mm apart. */
  lines: number;
  model?: string;
  comment?: string;
}

/** The EMB and SEW bytes of a program of straight lines. */
export async function programFiles(spec: ProgramSpec): Promise<{ emb: Buffer; sew: Buffer }> {
  engine ??= loadNodeEngine();
  const Q = await engine;
  const [left, top, right, bottom, maxStitches, maxPitch, connectStep, maxFileSize] = machineLimits(DEFAULT_MACHINE);
  Q.Init(0, left, top, right, bottom, false, 0, 0, 0, 0, maxStitches, maxPitch, connectStep, maxFileSize);
  Q.SetForceAppendToEnd(true);
  for (let i = 0; i < spec.lines; i++) {
    const y = -1500 + i * 100;
    const code = Q.InputData('line', [
      { x: -1000, y },
      { x: 1000, y: y + 20 },
    ]);
    if (code !== 0) throw new Error(`the fixture's line ${i} failed with ${code}`);
  }
  Q.SetComment(spec.comment ?? '');
  const save = (kind: 'emb' | 'sew') => {
    const code =
      kind === 'emb' ? Q.SaveEmbFile(TARGET_FILE, spec.model ?? DEFAULT_MACHINE.model) : Q.SaveSewFile(TARGET_FILE);
    if (code !== 0) throw new Error(`the fixture's ${kind} failed with ${code}`);
    return Buffer.from(Q.FS.readFile(TARGET_FILE));
  };
  return { emb: save('emb'), sew: save('sew') };
}

/**
 * SEW bytes without what differs between two saves of the same program: the random number of
 * the header and the save time (block 13).
 */
export function sewWithoutStamp(bytes: ArrayLike<number>): number[] {
  const out = Array.from(bytes);
  out.fill(0, 8, 12);
  // The block headers are big-endian: marker 0xCD0C, u32 data length, u16 id.
  const u16 = (at: number) => (out[at] << 8) | out[at + 1];
  const u32 = (at: number) => ((u16(at) << 16) | u16(at + 2)) >>> 0;
  for (let at = 16; at + 12 <= out.length;) {
    if (u16(at) !== 0xcd0c) break;
    const length = u32(at + 2);
    const id = u16(at + 6);
    if (id === 13) out.fill(0, at + 12, at + 12 + length);
    if (id === 1) break;
    at += 12 + length;
  }
  return out;
}
