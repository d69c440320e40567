// The page's end of the command bridge. The host injects it before any page script; the page
// reaches it only through its own wrapper module.
(function () {
  'use strict';
  if (window.__VELMORA_INTERNALS__) return;

  var channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.velmoraIpc;
  var meta = window.__VELMORA_METADATA__ || { currentWindow: { label: 'main' }, currentWebview: { label: 'main' } };
  var callbacks = new Map();
  var nextCallback = 1;

  function transformCallback(fn, once) {
    var id = nextCallback++;
    callbacks.set(id, { fn: fn, once: !!once });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    var entry = callbacks.get(id);
    if (!entry) return;
    if (entry.once) callbacks.delete(id);
    entry.fn(data);
  }

  function invoke(cmd, args) {
    if (typeof cmd !== 'string' || cmd === '') {
      return Promise.reject(new TypeError('command name must be a non-empty string'));
    }
    if (!channel) return Promise.reject(new Error('the host bridge is not available'));
    var message;
    try {
      message = JSON.stringify({ cmd: cmd, args: args === undefined ? {} : args });
    } catch (e) {
      return Promise.reject(e);
    }
    return Promise.resolve(channel.postMessage(message)).then(function (reply) {
      var answer = typeof reply === 'string' ? JSON.parse(reply) : reply;
      if (answer && answer.ok) return answer.payload;
      throw answer ? answer.payload : 'no answer from the host';
    });
  }

  Object.defineProperty(window, '__VELMORA_INTERNALS__', {
    value: Object.freeze({
      invoke: invoke,
      transformCallback: transformCallback,
      unregisterCallback: unregisterCallback,
      runCallback: runCallback,
      metadata: meta,
    }),
    writable: false,
    configurable: false,
  });
})();
