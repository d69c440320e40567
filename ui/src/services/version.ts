/** The page's own version. */
export const APP_VERSION = '1.0.0';
