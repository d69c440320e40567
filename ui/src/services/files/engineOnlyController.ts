// A controller for the file service while the editor page has no canvas controller: it keeps the
// engine's machine and the dirty flag, counts the program's stitches for the page, and hands a
// background image to the page to draw.
import { shallowRef } from 'vue';
import type { QorLibModule } from '@/engine';
import { applyMachine } from '@/services/machineEngine';
import type { Machine } from '@/services/machines';
import { useIsDirty } from '@/state/fileInfo';
import type { DecodedImage, FileServiceController } from './controller';

export interface ProgramSummary {
  outlines: number;
  stitches: number;
}

export class EngineOnlyController implements FileServiceController {
  readonly summary = shallowRef<ProgramSummary>({ outlines: 0, stitches: 0 });
  readonly image = shallowRef<DecodedImage | null>(null);

  constructor(private readonly programmer: QorLibModule) {}

  readQorFile(): void {
    const outlines = this.programmer.GetOutlines();
    this.summary.value = { outlines: outlines.length, stitches: this.programmer.GetTotalNumStitch() };
    outlines.forEach((o) => o.delete());
    useIsDirty().value = this.programmer.IsDirty();
  }

  scaleToFit(): void {}

  updateMachine(machine: Machine): void {
    applyMachine(this.programmer, machine);
  }

  deleteAll(): void {
    this.programmer.DeleteAll();
    this.setImage(null);
    this.readQorFile();
  }

  renderImage(bitmap: DecodedImage): void {
    this.setImage(bitmap);
  }

  private setImage(image: DecodedImage | null): void {
    this.image.value?.close();
    this.image.value = image;
  }
}
