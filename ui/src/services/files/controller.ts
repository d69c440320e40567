// What the file service needs of the editor controller: the read-back, the fit, the machine, the
// clearing of the program and the display of a background image.
import type { Machine } from '@/services/machines';

/** The decoded image handed to the controller: an ImageBitmap in the page. */
export interface DecodedImage {
  readonly width: number;
  readonly height: number;
  close(): void;
}

export interface FileServiceController {
  /** Re-reads the whole program from the engine and rebuilds what is shown. */
  readQorFile(): void;
  /** Fits the view over the machine's sewing area, animated over `ms`. */
  scaleToFit(ms: number): void;
  /** Keeps the machine and hands its limits to the engine. */
  updateMachine(machine: Machine): void;
  /** Empties the program and clears the background image, then re-reads. */
  deleteAll(): void;
  /**
   * Shows a background image: a new one is placed by the controller, a restored one (`restore`
   * true) at the placement the engine keeps (`GetImage`).
   */
  renderImage(bitmap: DecodedImage, restore: boolean): Promise<void> | void;
}

/** The canvas events the file service listens to: "image:delete" forgets the run's image. */
export interface ImageDeleteEvents {
  on(event: 'image:delete', handler: () => void): void;
  off(event: 'image:delete', handler: () => void): void;
}
