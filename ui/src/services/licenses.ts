// The open-source packages the program contains (generated at build time into /licenses.json).
export interface LicenseRecord {
  name: string;
  version: string;
  repository: string | null;
}

export function isLicenseList(value: unknown): value is LicenseRecord[] {
  return (
    Array.isArray(value) &&
    value.every((r) => typeof r === 'object' && r !== null && typeof (r as LicenseRecord).name === 'string')
  );
}

export async function fetchLicenses(): Promise<LicenseRecord[]> {
  const response = await fetch('/licenses.json');
  if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
  const list: unknown = await response.json();
  if (!isLicenseList(list)) throw new Error('the licence list is not a list of packages');
  return list;
}
