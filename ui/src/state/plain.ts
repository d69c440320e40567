/**
 * A deep copy of JSON data (settings, machine records). Unlike structuredClone it also copies
 * reactive proxies, at any depth.
 */
export function plainCopy<T>(value: T): T {
  return value === undefined ? value : (JSON.parse(JSON.stringify(value)) as T);
}
