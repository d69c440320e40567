// The catalogue's message format: fixed text with named placeholders ({name}) and nothing else.
// Every other character stands for itself ("@", "|", "{" without a name), so a translation can
// never be read as a plural or a link to another message.
import type { MessageCompiler, MessageContext } from 'vue-i18n';

const PLACEHOLDER = /\{([A-Za-z_][A-Za-z0-9_]*)\}/g;

export function formatMessage(message: string, named: (name: string) => unknown): string {
  return message.replace(PLACEHOLDER, (whole, name: string) => {
    const value = named(name);
    return value === undefined || value === null ? whole : String(value);
  });
}

export const messageCompiler: MessageCompiler = (message, { key }) => {
  if (typeof message !== 'string') return () => key;
  const compiled = (ctx: MessageContext) => formatMessage(message, (name) => ctx.named(name));
  return compiled as ReturnType<MessageCompiler>;
};
