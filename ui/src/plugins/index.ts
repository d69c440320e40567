// The application plugins, started in this order after the framework's own.
import type { App } from 'vue';
import PrimeVue from 'primevue/config';
import ConfirmationService from 'primevue/confirmationservice';
import DialogService from 'primevue/dialogservice';
import ToastService from 'primevue/toastservice';
import Tooltip from 'primevue/tooltip';
import { listen } from '@/host';
import { useAppUpdate } from '@/state/appUpdate';
import { detectRunMode, useProcess } from '@/state/process';
import { DARK_CLASS, VelmoraPreset } from './theme';

function componentKit(app: App): void {
  app.use(PrimeVue, {
    ripple: true,
    theme: {
      preset: VelmoraPreset,
      options: {
        darkModeSelector: `.${DARK_CLASS}`,
        cssLayer: { name: 'primevue', order: 'theme, base, primevue, components, utilities' },
      },
    },
  });
  app.use(ToastService);
  app.use(ConfirmationService);
  app.use(DialogService);
  app.directive('tooltip', Tooltip);
}

function updateListener(): void {
  if (detectRunMode() !== 'desktop') return;
  const { setLatestVersion } = useAppUpdate();
  listen<{ latestVersion?: unknown }>('update-available', (event) => {
    const version = event.payload?.latestVersion;
    if (typeof version === 'string' && version !== '') setLatestVersion(version);
  }).catch((e) => console.error('Failed to listen for update-available:', e));
}

function contextMenuBlocker(): void {
  if (!import.meta.env.PROD) return;
  document.addEventListener('contextmenu', (e) => e.preventDefault());
}

// The back button and gesture do nothing in the desktop: a step back is answered by a step forward.
function historyBackBlocker(): void {
  if (detectRunMode() !== 'desktop') return;
  window.addEventListener(
    'popstate',
    (e) => {
      e.stopImmediatePropagation();
      history.forward();
    },
    { capture: true },
  );
}

function runModeDetection(): void {
  useProcess().value = detectRunMode();
}

export function installPlugins(app: App): void {
  componentKit(app);
  updateListener();
  contextMenuBlocker();
  historyBackBlocker();
  runModeDetection();
}
