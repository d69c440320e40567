// @vitest-environment happy-dom
import { mount } from '@vue/test-utils';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { defineComponent, h, nextTick } from 'vue';
import { OutlineClipboard, OutlineClipboardState as C, usePasteAvailable } from './outlineClipboard';

afterEach(() => OutlineClipboard.resetInstance());

describe('OutlineClipboard', () => {
  it('is one instance that starts empty; copying and cutting are told apart', () => {
    const clipboard = OutlineClipboard.getInstance();
    expect(OutlineClipboard.getInstance()).toBe(clipboard);
    expect([clipboard.getState(), clipboard.isCopying(), clipboard.isCutting()]).toEqual([C.NONE, false, false]);
    clipboard.setState(C.OUTLINE_COPY);
    expect([clipboard.isCopying(), clipboard.isCutting()]).toEqual([true, false]);
    clipboard.setState(C.OUTLINE_CUT);
    expect([clipboard.isCopying(), clipboard.isCutting()]).toEqual([false, true]);
  });

  it('tells listeners of changes only, and stops after unsubscribing', () => {
    const clipboard = OutlineClipboard.getInstance();
    const heard = vi.fn();
    const off = clipboard.subscribe(heard);
    clipboard.setState(C.OUTLINE_CUT);
    clipboard.setState(C.OUTLINE_CUT);
    clipboard.reset();
    clipboard.reset();
    off();
    clipboard.setState(C.OUTLINE_COPY);
    expect(heard.mock.calls).toEqual([[C.OUTLINE_CUT], [C.NONE]]);
  });
});

describe('usePasteAvailable', () => {
  const Probe = defineComponent({
    setup() {
      const available = usePasteAvailable();
      return () => h('span', available.value ? 'yes' : 'no');
    },
  });

  it('follows the clipboard while mounted and lets go when unmounted', async () => {
    const clipboard = OutlineClipboard.getInstance();
    clipboard.setState(C.OUTLINE_COPY);
    const wrapper = mount(Probe);
    expect(wrapper.text()).toBe('yes');
    clipboard.reset();
    await nextTick();
    expect(wrapper.text()).toBe('no');
    clipboard.setState(C.OUTLINE_CUT);
    await nextTick();
    expect(wrapper.text()).toBe('yes');

    const heard = vi.fn();
    clipboard.subscribe(heard);
    wrapper.unmount();
    // The component no longer listens: nothing reads the clipboard on its behalf.
    const componentReads = vi.spyOn(clipboard, 'isCutting');
    clipboard.reset();
    expect(heard).toHaveBeenCalledTimes(1);
    expect(componentReads).not.toHaveBeenCalled();
  });
});
