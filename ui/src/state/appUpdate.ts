// The newer version announced by the host, and the open state of the update dialog.
import { useChannel } from './channel';

export function useAppUpdate() {
  const latestVersion = useChannel<string | null>('latest-version', null);
  const isUpdateAvailableDialogOpen = useChannel<boolean>('update-available-dialog-open', false);
  return {
    latestVersion,
    isUpdateAvailableDialogOpen,
    setLatestVersion: (version: string | null) => {
      latestVersion.value = version;
    },
    openDialog: () => {
      isUpdateAvailableDialogOpen.value = true;
    },
    closeDialog: () => {
      isUpdateAvailableDialogOpen.value = false;
    },
  };
}
