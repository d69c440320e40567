// Opening, appending, saving and exporting program files through the engine's in-memory file,
// and background images. Desktop: files come and go through the host's commands; browser: they
// come from the file input or a drop and leave as downloads.
import { EErrorCode, TARGET_FILE, type QorLibModule } from '@/engine';
import { fileExists, fileSize, readFile, saveFile, saveImageToAppData } from '@/host';
import { DEFAULT_MACHINE, findMachine, isValidModelName, type Machine } from '@/services/machines';
import type { RunMode } from '@/state/process';
import type { DecodedImage, FileServiceController } from './controller';
import {
  fileKind,
  getBaseName,
  getExtension,
  hasDirectory,
  isSewingKind,
  MAX_FILE_SIZE,
  MAX_IMAGE_SIDE,
  mimeType,
  type FileKind,
} from './paths';

export const NOTIFY_LIFE_MS = { error: 3000, warn: 5000, info: 3000 } as const;
const TITLES = { error: 'Error', warn: 'Warning', info: 'Info' } as const;

export interface Notifier {
  add(message: { severity: string; summary: string; detail: string; life: number }): void;
}

export interface PendingFileData {
  filePath: string;
  byteArray: Uint8Array;
}

/** The result of a save, for the Save dialog. */
export interface WriteResult {
  success: boolean;
  message?: string;
  isSaved?: boolean;
}

export interface BackgroundImage {
  path: string;
  mimeType: string;
}

export interface FileManagerOptions {
  process: RunMode;
  programmer: QorLibModule;
  controller: FileServiceController;
  /** After a sewing file was opened (path and comment) or appended (neither). */
  onSewingDataLoad(path?: string, comment?: string): void;
  /** The DXF bytes are in the engine's in-memory file: the import dialog takes over. */
  onDxfDataLoad(): void;
  onCsvDataLoad(text: string): void;
  showConfirmAppendDialog(): void;
  /** Makes the machine current: the `Machine` state and the controller's `updateMachine`. */
  setMachine(machine: Machine): void;
  getMachine(): Machine;
  getCustomMachines(): readonly Machine[];
  onImageSavedToAppData(image: BackgroundImage): void;
  notify: Notifier;
  t: (key: string) => string;
  notifyEditError(code: number): void;
  /** Decodes image bytes; createImageBitmap in the page. */
  decodeImage?(bytes: Uint8Array, type: string): Promise<DecodedImage>;
  /** Offers bytes as a download; an anchor with an object URL in the page. */
  download?(bytes: Uint8Array, name: string): void;
}

async function decodeWithBrowser(bytes: Uint8Array, type: string): Promise<DecodedImage> {
  return createImageBitmap(new Blob([bytes as BlobPart], { type }));
}

function downloadWithBrowser(bytes: Uint8Array, name: string): void {
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: 'application/octet-stream' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.style.display = 'none';
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

/** The machine an EMB file names: a known one, or the default with the reason as a warning key. */
export function machineOfEmb(
  modelName: string,
  customMachines: readonly Machine[],
): { machine: Machine; warning: string | null } {
  if (modelName === '' || modelName.toLowerCase() === 'unknown') {
    return { machine: DEFAULT_MACHINE, warning: 'toast.empty_emb_machine' };
  }
  const found = findMachine(modelName, customMachines);
  return found
    ? { machine: found, warning: null }
    : { machine: DEFAULT_MACHINE, warning: 'toast.unsupported_emb_machine' };
}

export class FileManager {
  pendingFileData: PendingFileData | null = null;
  private readonly o: FileManagerOptions;

  constructor(options: FileManagerOptions) {
    this.o = options;
  }

  private get engine(): QorLibModule {
    return this.o.programmer;
  }

  private get desktop(): boolean {
    return this.o.process === 'desktop';
  }

  private show(kind: keyof typeof TITLES, key: string): void {
    this.o.notify.add({ severity: kind, summary: TITLES[kind], detail: this.o.t(key), life: NOTIFY_LIFE_MS[kind] });
  }

  error(key: string): void {
    this.show('error', key);
  }

  // ---- Opening ------------------------------------------------------------------------------

  /** A path chosen in the dialog or handed over by the host. */
  async handleSelectFile(path: string): Promise<void> {
    const extension = getExtension(path);
    if (!fileKind(extension)) return this.error('toast.invalid_file');
    let bytes: Uint8Array;
    try {
      if ((await fileSize(path)) > MAX_FILE_SIZE) return this.error('toast.too_large_file');
      bytes = await readFile(path);
    } catch (e) {
      console.error('Failed to read file:', e);
      return this.error('toast.failed_to_load');
    }
    await this.load(path, extension, bytes);
  }

  /** Files dropped on the canvas or chosen in the browser's file input: one at a time. */
  async handleDropFile(files: ArrayLike<File>): Promise<void> {
    if (files.length > 1) return this.error('toast.please_drop_single_file');
    if (files.length === 0) return;
    const file = files[0];
    const dot = file.name.lastIndexOf('.');
    const extension = dot < 0 ? '' : file.name.slice(dot + 1);
    if (!fileKind(extension)) return this.error('toast.invalid_file');
    if (file.size > MAX_FILE_SIZE) return this.error('toast.too_large_file');
    let bytes: Uint8Array | null = null;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      console.error('Failed to convert array buffer', e);
    }
    if (!bytes || bytes.length === 0) return this.error('toast.failed_to_load');
    await this.load(file.name, extension, bytes);
  }

  /** Opens, imports or places the bytes of a file by its kind. */
  async load(path: string, extension: string, bytes: Uint8Array): Promise<void> {
    if (bytes.length > MAX_FILE_SIZE) return this.error('toast.too_large_file');
    const kind = fileKind(extension);
    if (!kind) return this.error('toast.invalid_file');
    if (isSewingKind(kind)) {
      if (this.engine.HasSewingData()) {
        this.pendingFileData = { filePath: path, byteArray: bytes };
        this.o.showConfirmAppendDialog();
        return;
      }
      this.openAsNew(path, kind, bytes);
      return;
    }
    if (kind === 'dxf') {
      this.engine.FS.writeFile(TARGET_FILE, bytes);
      this.o.onDxfDataLoad();
      return;
    }
    if (kind === 'csv') {
      this.o.onCsvDataLoad(new TextDecoder().decode(bytes));
      return;
    }
    const type = mimeType(extension);
    const bitmap = await this.decodeImage(bytes, type);
    if (!bitmap) return;
    if (this.desktop) await this.saveImageToAppData(path, extension, bytes, type);
    await this.o.controller.renderImage(bitmap, false);
  }

  /**
   * Replaces the program with the file. An EMB file's machine becomes current before it is read
   * (the engine checks the file against it); when the file cannot be opened, the machine that was
   * current comes back and no machine warning is shown.
   */
  private openAsNew(path: string, kind: 'emb' | 'sew', bytes: Uint8Array): boolean {
    this.engine.FS.writeFile(TARGET_FILE, bytes);
    let warning: string | null = null;
    const previous = this.o.getMachine();
    if (kind === 'emb') {
      const chosen = machineOfEmb(this.engine.GetEmbModelName(TARGET_FILE), this.o.getCustomMachines());
      warning = chosen.warning;
      this.o.setMachine(chosen.machine);
    }
    const code = kind === 'emb' ? this.engine.OpenEmbFile(TARGET_FILE) : this.engine.OpenSewFile(TARGET_FILE);
    if (code !== EErrorCode.SUCCESS) {
      if (kind === 'emb') this.o.setMachine(previous);
      this.o.notifyEditError(code);
      return false;
    }
    if (warning) this.show('warn', warning);
    this.o.onSewingDataLoad(path, this.engine.GetComment());
    return true;
  }

  /** "Open as New" of the append question. */
  onOverwriteConfirmed(): void {
    const pending = this.pendingFileData;
    this.pendingFileData = null;
    if (!pending) return;
    const kind = fileKind(getExtension(pending.filePath));
    if (isSewingKind(kind)) this.openAsNew(pending.filePath, kind, pending.byteArray);
  }

  /** "Open and Append": the file's outlines after the program's; the machine and path stay. */
  onAppendConfirmed(): void {
    const pending = this.pendingFileData;
    this.pendingFileData = null;
    if (!pending) return;
    const kind = fileKind(getExtension(pending.filePath));
    if (!isSewingKind(kind)) return;
    this.engine.FS.writeFile(TARGET_FILE, pending.byteArray);
    const code =
      kind === 'emb' ? this.engine.AppendEmbFile(TARGET_FILE, false) : this.engine.AppendSewFile(TARGET_FILE, false);
    if (code !== EErrorCode.SUCCESS) {
      this.o.notifyEditError(code);
      return;
    }
    this.o.onSewingDataLoad();
  }

  onCancelConfirmed(): void {
    this.pendingFileData = null;
  }

  // ---- Background images --------------------------------------------------------------------

  /** The decoded image, or null (with its notification) when it is too large or unreadable. */
  async decodeImage(bytes: Uint8Array, type: string): Promise<DecodedImage | null> {
    let bitmap: DecodedImage;
    try {
      bitmap = await (this.o.decodeImage ?? decodeWithBrowser)(bytes, type);
    } catch (e) {
      console.error('Failed to decode image bitmap', e);
      this.error('toast.failed_to_load');
      return null;
    }
    if (bitmap.width > MAX_IMAGE_SIDE || bitmap.height > MAX_IMAGE_SIDE) {
      bitmap.close();
      this.error('toast.too_large_image_dimensions');
      return null;
    }
    return bitmap;
  }

  private async saveImageToAppData(path: string, extension: string, bytes: Uint8Array, type: string): Promise<void> {
    try {
      const stored = await saveImageToAppData(`${getBaseName(path)}.${extension.toLowerCase()}`, bytes);
      this.o.onImageSavedToAppData({ path: stored, mimeType: type });
    } catch (e) {
      console.error('Failed to save image file to app data', e);
    }
  }

  /** Shows the run's image again (desktop); false when it could not be restored. */
  async restoreImage(image: BackgroundImage): Promise<boolean> {
    try {
      if (!(await fileExists(image.path))) return false;
      const bytes = await readFile(image.path);
      const bitmap = await (this.o.decodeImage ?? decodeWithBrowser)(bytes, image.mimeType);
      if (bitmap.width > MAX_IMAGE_SIDE || bitmap.height > MAX_IMAGE_SIDE) {
        bitmap.close();
        return false;
      }
      await this.o.controller.renderImage(bitmap, true);
      return true;
    } catch (e) {
      console.error('Failed to restore background image from app data', e);
      return false;
    }
  }

  // ---- Saving -------------------------------------------------------------------------------

  /**
   * Has the engine write the program in the format of the path's extension into its in-memory
   * file; the bytes, or the failure's message.
   */
  private writeTarget(path: string): { kind: FileKind; bytes: Uint8Array } | WriteResult {
    const kind = fileKind(getExtension(path));
    if (kind !== 'emb' && kind !== 'sew' && kind !== 'dxf') {
      return { success: false, message: this.o.t('toast.invalid_extension') };
    }
    const model = this.o.getMachine().model;
    if (kind === 'emb' && !isValidModelName(model)) {
      return { success: false, message: this.o.t('toast.invalid_emb_machine_name') };
    }
    // A failed engine write leaves the last bytes in the file: they must not be taken.
    try {
      this.engine.FS.unlink(TARGET_FILE);
    } catch {
      // not there
    }
    const code =
      kind === 'sew'
        ? this.engine.SaveSewFile(TARGET_FILE)
        : kind === 'dxf'
          ? this.engine.SaveDxfFile(TARGET_FILE)
          : this.engine.SaveEmbFile(TARGET_FILE, model);
    if (code !== EErrorCode.SUCCESS) {
      const key =
        code === EErrorCode.FAIL_EMB_COORD_OUT_OF_RANGE
          ? 'toast.emb_coord_out_of_range'
          : code === EErrorCode.FAIL_NO_STITCH
            ? 'edit_error.fail_no_stitch'
            : code === EErrorCode.FAIL_NUM_STITCH_OVER
              ? 'edit_error.fail_num_stitch_over'
              : 'toast.no_data';
      return { success: false, message: this.o.t(key) };
    }
    let bytes: Uint8Array;
    try {
      bytes = this.engine.FS.readFile(TARGET_FILE);
    } catch (e) {
      console.error('Failed to read the written file:', e);
      return { success: false, message: this.o.t('toast.no_data') };
    }
    return { kind, bytes };
  }

  private saved(kind: FileKind): WriteResult {
    if (isSewingKind(kind)) this.engine.SetClean();
    return { success: true, isSaved: isSewingKind(kind) };
  }

  /**
   * Saves the program under the path (desktop: through `save_file`; browser: as a download named
   * by the path's last component). EMB and SEW mark the program clean; DXF is an export.
   */
  async writeFile(path: string): Promise<WriteResult> {
    if (!fileKind(getExtension(path))) return { success: false, message: this.o.t('toast.invalid_extension') };
    if (this.desktop && !hasDirectory(path)) return { success: false, message: this.o.t('toast.no_directory_path') };
    const written = this.writeTarget(path);
    if (!('bytes' in written)) return written;
    if (!this.desktop) {
      this.offerDownload(path, written.bytes);
      return this.saved(written.kind);
    }
    try {
      await saveFile(path, written.bytes);
    } catch (e) {
      console.error('Failed to save file:', e);
      return { success: false, message: this.o.t('toast.failed_to_save') };
    }
    return this.saved(written.kind);
  }

  /** The browser's save: the program in the path's format, downloaded under the path's name. */
  downloadVirtualFile(path: string): WriteResult {
    const written = this.writeTarget(path);
    if (!('bytes' in written)) return written;
    this.offerDownload(path, written.bytes);
    return this.saved(written.kind);
  }

  private offerDownload(path: string, bytes: Uint8Array): void {
    (this.o.download ?? downloadWithBrowser)(bytes, `${getBaseName(path)}.${getExtension(path)}`);
  }
}
