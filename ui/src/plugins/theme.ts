// The component kit's theme: its base preset with the product's blue as the primary colour.
import Aura from '@primeuix/themes/aura';
import { definePreset } from '@primeuix/themes';

export const PRIMARY = {
  50: '#F0F4FF',
  100: '#DDE6FF',
  200: '#BCC9FF',
  300: '#99ADFF',
  400: '#6B8AFF',
  500: '#3465FF',
  600: '#1C4FE8',
  700: '#0D2EA0',
  800: '#08218C',
  900: '#041460',
  950: '#020B33',
} as const;

export const VelmoraPreset = definePreset(Aura, {
  semantic: { primary: PRIMARY },
});

export const DARK_CLASS = 'app-dark';
