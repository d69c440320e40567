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

  function isBytes(value) {
    return value instanceof ArrayBuffer || ArrayBuffer.isView(value);
  }

  function answerOf(reply) {
    var answer = typeof reply === 'string' ? JSON.parse(reply) : reply;
    if (answer && answer.ok) return answer.payload;
    throw answer ? answer.payload : 'no answer from the host';
  }

  // The bytes of a byte argument go in parts of this size, each the body of a request of its own.
  var PART = 1 << 20;

  function bytesRequest(headers, body) {
    return fetch(meta.bytesInvokeUrl, { method: 'POST', headers: headers, body: body, cache: 'no-store' })
      .then(function (response) {
        var type = response.headers.get('Content-Type') || '';
        if (type.indexOf('application/octet-stream') === 0) {
          return response.arrayBuffer().then(function (buffer) { return { result: new Uint8Array(buffer) }; });
        }
        return response.text().then(function (text) {
          var answer = JSON.parse(text);
          if (answer && typeof answer.more === 'number') return answer;
          return { result: answerOf(answer) };
        });
      });
  }

  // A byte array crosses as it is: the message goes in a header of a request of the host's own
  // scheme, the bytes in parts as the bodies of that request and the next ones; a byte answer
  // comes back as the body of the reply.
  function invokeWithBytes(cmd, args, key) {
    var rest = args;
    var bytes = null;
    if (key !== null) {
      rest = {};
      Object.keys(args).forEach(function (k) {
        if (k === key) bytes = args[k];
        else rest[k] = args[k];
      });
      bytes = bytes instanceof ArrayBuffer ? new Uint8Array(bytes) : new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    }
    // A request body cannot be shared memory.
    var shared = bytes !== null && typeof SharedArrayBuffer === 'function' && bytes.buffer instanceof SharedArrayBuffer;
    var partAt = function (offset) {
      var part = bytes.subarray(offset, Math.min(offset + PART, bytes.length));
      return shared ? part.slice() : part;
    };
    var first = bytes === null ? null : partAt(0);
    var header;
    try {
      header = encodeURIComponent(JSON.stringify({
        cmd: cmd,
        args: rest,
        bytes: bytes === null ? null : { key: key, length: bytes.length, part: first.length },
      }));
    } catch (e) {
      return Promise.reject(e);
    }
    var sent = first === null ? 0 : first.length;
    var next = function (answer) {
      if (answer.more === undefined) return answer.result;
      var part = partAt(sent);
      var headers = { 'Velmora-Part': answer.more + ' ' + sent + ' ' + part.length };
      sent += part.length;
      return bytesRequest(headers, part).then(next);
    };
    return bytesRequest({ 'Velmora-Invoke': header }, first === null ? undefined : first).then(next);
  }

  // Invokes a host command. A byte array (Uint8Array, another typed array's bytes, ArrayBuffer)
  // as one of the arguments, or options.bytes for a command that answers with one, sends the
  // invocation the way that carries bytes as they are; a byte answer is then a Uint8Array.
  function invoke(cmd, args, options) {
    if (typeof cmd !== 'string' || cmd === '') {
      return Promise.reject(new TypeError('command name must be a non-empty string'));
    }
    if (!channel) return Promise.reject(new Error('the host bridge is not available'));
    if (args === undefined) args = {};
    var key = null;
    if (args !== null && typeof args === 'object' && !Array.isArray(args)) {
      var keys = Object.keys(args);
      for (var i = 0; i < keys.length; i++) {
        if (!isBytes(args[keys[i]])) continue;
        if (key !== null) return Promise.reject(new TypeError('a command takes one byte array at most'));
        key = keys[i];
      }
    }
    if (key !== null || (options && options.bytes)) {
      if (!meta.bytesInvokeUrl) return Promise.reject(new Error('the host bridge is not available'));
      return invokeWithBytes(cmd, args, key);
    }
    var message;
    try {
      message = JSON.stringify({ cmd: cmd, args: args });
    } catch (e) {
      return Promise.reject(e);
    }
    return Promise.resolve(channel.postMessage(message)).then(answerOf);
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
