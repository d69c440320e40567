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
