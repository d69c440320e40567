// Shared state channels: one reactive value per string key, created by the first caller with its
// initial value and shared by everyone who asks for the same key afterwards.
import { shallowRef, ref, type Ref } from 'vue';

const channels = new Map<string, Ref<unknown>>();

/** The channel of a key; `initial` is used only when the key is asked for the first time. */
export function useChannel<T>(key: string, initial: T | (() => T)): Ref<T> {
  let channel = channels.get(key) as Ref<T> | undefined;
  if (!channel) {
    const value = typeof initial === 'function' ? (initial as () => T)() : initial;
    channel = ref(value) as Ref<T>;
    channels.set(key, channel as Ref<unknown>);
  }
  return channel;
}

/** Like useChannel, but the value is not made deeply reactive (maps of images, engine objects, functions). */
export function useShallowChannel<T>(key: string, initial: T | (() => T)): Ref<T> {
  let channel = channels.get(key) as Ref<T> | undefined;
  if (!channel) {
    const value = typeof initial === 'function' ? (initial as () => T)() : initial;
    channel = shallowRef(value) as Ref<T>;
    channels.set(key, channel as Ref<unknown>);
  }
  return channel;
}

/** The channel of a key if someone created it, else undefined. */
export function peekChannel<T>(key: string): Ref<T> | undefined {
  return channels.get(key) as Ref<T> | undefined;
}

/** Forgets every channel (tests). */
export function resetChannels(): void {
  channels.clear();
}
