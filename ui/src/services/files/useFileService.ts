// The editor page's file service: one FileManager per editor mount, the dialog flags, and the
// notifications of its results.
import { useI18n } from 'vue-i18n';
import { useConfirm } from 'primevue/useconfirm';
import { useToast } from 'primevue/usetoast';
import { getProgrammer, makeEditErrors } from '@/engine';
import { currentWindow, dialog, emit, fileExists, listen, path as hostPath, type DialogFilter } from '@/host';
import type { Machine } from '@/services/machines';
import { useChannel, useShallowChannel } from '@/state/channel';
import { useQorFileInfo, useIsDirty } from '@/state/fileInfo';
import { useCustomMachines, useMachine } from '@/state/machines';
import { useProcess } from '@/state/process';
import type { FileServiceController, ImageDeleteEvents } from './controller';
import { FileManager, NOTIFY_LIFE_MS, type BackgroundImage, type WriteResult } from './fileManager';
import { fileKind, getDirectory, getExtension, hasDirectory, isSewingKind } from './paths';

export const FILE_FILTERS: DialogFilter[] = [
  { name: 'Sewing Data', extensions: ['emb', 'sew', 'dxf', 'csv'] },
  { name: 'All Files', extensions: ['*'] },
];

/** What the browser's file input offers. */
const OPEN_ACCEPT = '.emb,.sew,.dxf,.csv,.png,.jpg,.jpeg,.bmp';

/** The fit after a file was opened or appended, in milliseconds. */
export const FIT_MS = 400;

/**
 * What other dialogs add: the DXF import and the CSV import and export. Until they are there a
 * DXF file opens the DXF dialog's flag and CSV files are refused.
 */
export interface FileImportHandlers {
  onDxfDataLoad?(): void;
  onCsvDataLoad?(text: string): void;
  exportCsv?(path: string): Promise<WriteResult>;
}
const importHandlers: FileImportHandlers = {};

export function setFileImportHandlers(handlers: FileImportHandlers): void {
  Object.assign(importHandlers, handlers);
}

// Module level: one file manager and controller while the editor is shown; the run's background
// image outlives the mounts.
let fileManager: FileManager | null = null;
let controller: FileServiceController | null = null;
let backgroundImage: BackgroundImage | null = null;
let imageEvents: ImageDeleteEvents | null = null;
let associationListening = false;

function forgetBackgroundImage(): void {
  backgroundImage = null;
}

/** The run's background image (tests). */
export function currentBackgroundImage(): BackgroundImage | null {
  return backgroundImage;
}

/** Forgets everything of the run (tests). */
export function resetFileService(): void {
  fileManager = null;
  controller = null;
  backgroundImage = null;
  imageEvents = null;
  associationListening = false;
}

export function useFileService() {
  const { t } = useI18n();
  const toast = useToast();
  const confirm = useConfirm();
  const { notifyEditError } = makeEditErrors(t, toast);
  const process = useProcess();
  const machine = useMachine();
  const { customMachines } = useCustomMachines();
  const fileInfo = useQorFileInfo();

  const isDirty = useIsDirty();
  const isExitGuardDialogOpen = useChannel<boolean>('is-exit-guard-dialog-open', false);
  const isNewFileConfirmDialogOpen = useChannel<boolean>('is-new-file-confirm-dialog-open', false);
  const isDxfProcessing = useChannel<boolean>('is-dxf-processing', false);
  const isConfirmAppendDialogOpen = useChannel<boolean>('is-confirm-append-dialog-open', false);
  const isFileInfoDialogOpen = useChannel<boolean>('is-file-info-dialog-open', false);
  const isSaveDialogOpen = useChannel<boolean>('is-save-dialog-open', false);
  const isDxfDialogOpen = useChannel<boolean>('is-dxf-dialog-open', false);
  const dxfLayers = useShallowChannel<unknown[]>('dxf-layers', []);
  const dxfErrorMessage = useChannel<string>('dxf-error-message', '');
  const isCsvDialogOpen = useChannel<boolean>('is-csv-dialog-open', false);
  const csvRawData = useShallowChannel<unknown>('csv-raw-data', null);
  const isCsvProcessing = useChannel<boolean>('is-csv-processing', false);

  const desktop = () => process.value === 'desktop';

  function notify(severity: 'error' | 'info', message: string): void {
    toast.add({
      severity,
      summary: severity === 'error' ? 'Error' : 'Info',
      detail: message,
      life: NOTIFY_LIFE_MS[severity],
    });
  }

  function onSewingDataLoad(path?: string, comment?: string): void {
    controller?.readQorFile();
    controller?.scaleToFit(FIT_MS);
    if (path !== undefined && comment !== undefined) {
      isDirty.value = false;
      fileInfo.value = { path, comment };
    }
  }

  function setMachine(m: Machine): void {
    machine.value = m;
    controller?.updateMachine(m);
  }

  async function initializeFileService(ctrl: FileServiceController, events?: ImageDeleteEvents): Promise<void> {
    if (fileManager) return;
    const programmer = getProgrammer();
    if (!programmer) throw new Error('Wasm module not initialized');
    controller = ctrl;
    fileManager = new FileManager({
      process: process.value,
      programmer,
      controller: ctrl,
      onSewingDataLoad,
      onDxfDataLoad: () => {
        if (importHandlers.onDxfDataLoad) importHandlers.onDxfDataLoad();
        else isDxfDialogOpen.value = true;
      },
      onCsvDataLoad: (text) => {
        if (importHandlers.onCsvDataLoad) importHandlers.onCsvDataLoad(text);
        else notify('error', t('toast.invalid_file'));
      },
      showConfirmAppendDialog: () => {
        isConfirmAppendDialogOpen.value = true;
      },
      setMachine,
      getMachine: () => machine.value,
      getCustomMachines: () => customMachines.value,
      onImageSavedToAppData: (image) => {
        backgroundImage = image;
      },
      notify: toast,
      t,
      notifyEditError,
    });
    const manager = fileManager;
    if (desktop()) {
      if (!associationListening) {
        associationListening = true;
        await listen<unknown>('association-file-open', (event) => {
          const paths = event.payload;
          if (Array.isArray(paths) && paths.length > 0 && typeof paths[0] === 'string') {
            void fileManager?.handleSelectFile(paths[0]);
          }
        }).catch((e) => {
          associationListening = false;
          console.error('Failed to listen for association-file-open:', e);
        });
      }
      await emit('frontend-ready').catch((e) => console.error('Failed to emit frontend-ready:', e));
    }
    if (events) {
      imageEvents = events;
      events.on('image:delete', forgetBackgroundImage);
    }
    if (desktop() && backgroundImage) {
      const restored = await manager.restoreImage(backgroundImage);
      if (!restored) backgroundImage = null;
    }
  }

  function destroyFileService(): void {
    imageEvents?.off('image:delete', forgetBackgroundImage);
    imageEvents = null;
    fileManager = null;
    controller = null;
  }

  function confirmNewFile(): void {
    isNewFileConfirmDialogOpen.value = true;
    confirm.require({
      group: 'file',
      header: t('confirm.confirm'),
      message: t('confirm.new_confirm'),
      rejectProps: { label: t('confirm.cancel'), severity: 'secondary' },
      acceptProps: { label: t('confirm.new_file') },
      accept: () => {
        isNewFileConfirmDialogOpen.value = false;
        controller?.deleteAll();
        getProgrammer()?.SetComment('');
        fileInfo.value = { path: '', comment: '' };
        backgroundImage = null;
      },
      reject: () => {
        isNewFileConfirmDialogOpen.value = false;
      },
      onHide: () => {
        isNewFileConfirmDialogOpen.value = false;
      },
    });
  }

  /** The browser's open: a hidden single-file input whose file goes the way of a drop. */
  function chooseInBrowser(): void {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = OPEN_ACCEPT;
    input.style.display = 'none';
    input.dataset.testid = 'file-input';
    const done = () => input.remove();
    input.addEventListener('cancel', done, { once: true });
    input.addEventListener(
      'change',
      () => {
        const files = Array.from(input.files ?? []);
        done();
        void fileManager?.handleDropFile(files);
      },
      { once: true },
    );
    document.body.appendChild(input);
    input.click();
  }

  /** File > Open: the desktop's file dialog, the browser's file input. */
  async function openFile(): Promise<void> {
    if (!fileManager) return;
    if (!desktop()) return chooseInBrowser();
    let chosen: string | string[] | null;
    try {
      chosen = await dialog.open({ multiple: false, directory: false, filters: FILE_FILTERS });
    } catch (e) {
      console.error('Failed to open the file dialog:', e);
      return;
    }
    const path = Array.isArray(chosen) ? chosen[0] : chosen;
    if (typeof path === 'string' && path !== '') await fileManager.handleSelectFile(path);
  }

  async function handleSelectFile(path: string): Promise<void> {
    await fileManager?.handleSelectFile(path);
  }

  async function handleDropFile(files: ArrayLike<File>): Promise<void> {
    await fileManager?.handleDropFile(files);
  }

  /** A directory chosen in the dialog, starting at the path's directory or the documents folder. */
  async function getSaveDir(path: string): Promise<string | null> {
    if (!desktop()) {
      console.log('select save directory in browser environment is not supported');
      return null;
    }
    let start = getDirectory(path);
    try {
      if (start === '') start = await hostPath.documentDir();
      const chosen = await dialog.open({ multiple: false, directory: true, defaultPath: start, filters: FILE_FILTERS });
      const dir = Array.isArray(chosen) ? chosen[0] : chosen;
      return typeof dir === 'string' && dir !== '' ? dir : null;
    } catch (e) {
      console.error('Failed to choose a directory:', e);
      return null;
    }
  }

  async function checkFileExists(path: string): Promise<boolean> {
    if (!desktop()) return false;
    try {
      return await fileExists(path);
    } catch (e) {
      console.error('Failed to check the file:', e);
      return false;
    }
  }

  /** Writes the program under the path (the Save dialog's save); CSV goes to the CSV export. */
  async function writeFile(path: string): Promise<WriteResult> {
    if (!fileManager) return { success: false, message: t('toast.failed_to_save') };
    if (fileKind(getExtension(path)) === 'csv') {
      if (importHandlers.exportCsv) return importHandlers.exportCsv(path);
      return { success: false, message: t('toast.invalid_extension') };
    }
    const result = await fileManager.writeFile(path);
    if (result.success && result.isSaved) isDirty.value = false;
    return result;
  }

  /** File > Save: under the current path, or through the Save dialog when it has no directory. */
  async function overwrite(): Promise<void> {
    const path = fileInfo.value.path;
    if (path === '' || !hasDirectory(path)) {
      isSaveDialogOpen.value = true;
      return;
    }
    if (!fileManager) return;
    const result = await fileManager.writeFile(path);
    if (result.success) {
      if (result.isSaved) isDirty.value = false;
      notify('info', t('toast.saved'));
    } else {
      notify('error', result.message || t('toast.failed_to_save'));
    }
  }

  /** The browser's save: the program in the path's format as a download. */
  function downloadVirtualFile(path: string): WriteResult {
    if (!fileManager) return { success: false, message: t('toast.failed_to_save') };
    const result = fileManager.downloadVirtualFile(path);
    if (result.success && result.isSaved) isDirty.value = false;
    return result;
  }

  async function exitApplication(): Promise<void> {
    if (!desktop()) return;
    await currentWindow()
      .close()
      .catch((e) => console.error('Failed to close the window:', e));
  }

  function closeAppendQuestion(): void {
    isConfirmAppendDialogOpen.value = false;
  }

  function onOverwriteConfirmed(): void {
    closeAppendQuestion();
    fileManager?.onOverwriteConfirmed();
  }

  function onAppendConfirmed(): void {
    closeAppendQuestion();
    fileManager?.onAppendConfirmed();
  }

  function onCancelConfirmed(): void {
    closeAppendQuestion();
    fileManager?.onCancelConfirmed();
  }

  return {
    isDirty,
    isExitGuardDialogOpen,
    isNewFileConfirmDialogOpen,
    isDxfProcessing,
    isConfirmAppendDialogOpen,
    isFileInfoDialogOpen,
    isSaveDialogOpen,
    isDxfDialogOpen,
    dxfLayers,
    dxfErrorMessage,
    isCsvDialogOpen,
    csvRawData,
    isCsvProcessing,
    initializeFileService,
    destroyFileService,
    confirmNewFile,
    openFile,
    handleSelectFile,
    handleDropFile,
    getSaveDir,
    checkFileExists,
    overwrite,
    writeFile,
    downloadVirtualFile,
    exitApplication,
    onOverwriteConfirmed,
    onAppendConfirmed,
    onCancelConfirmed,
    notify,
    isSewingPath: (path: string) => isSewingKind(fileKind(getExtension(path))),
  };
}
