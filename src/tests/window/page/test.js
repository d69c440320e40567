// Drives the host from its page and reports each result through the test build's `test_report`.
(function () {
  'use strict';
  var host = window.__VELMORA_INTERNALS__;
  var report = function (name, value) {
    return host.invoke('test_report', { name: name, value: value === undefined ? null : value });
  };
  var settle = function (promise) {
    return promise.then(
      function (v) { return { ok: true, value: v }; },
      function (e) { return { ok: false, value: e instanceof Error ? String(e) : e }; });
  };
  var sleep = function (ms) { return new Promise(function (r) { setTimeout(r, ms); }); };
  var listen = function (event, fn) {
    return host.invoke('plugin:event|listen', { event: event, handler: host.transformCallback(fn) });
  };

  var associations = [];
  var updates = [];

  async function headers() {
    var paths = ['/', '/index.html', '/test.js', '/settings', '/settings/', '/data.json', '/icons/rotate.svg?v=1',
                 '/icons/rotate%2Esvg', '/no/such/route', '/pthread_probe.js', '/pthread_probe.wasm',
                 '/pthread_probe.worker.js'];
    var out = {};
    for (var i = 0; i < paths.length; i++) {
      var r = await fetch(paths[i]);
      var text = await r.text();
      out[paths[i]] = {
        status: r.status,
        coep: r.headers.get('Cross-Origin-Embedder-Policy'),
        coop: r.headers.get('Cross-Origin-Opener-Policy'),
        type: r.headers.get('Content-Type'),
        settings: text.indexOf('settings route') >= 0,
      };
    }
    return out;
  }

  function loadScript(src) {
    return new Promise(function (resolve, reject) {
      var s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = function () { reject(new Error('cannot load ' + src)); };
      document.head.appendChild(s);
    });
  }

  async function pthreads() {
    var out = { sharedArrayBuffer: typeof SharedArrayBuffer === 'function' };
    try {
      await loadScript('/pthread_probe.js');
      var module = await window.PthreadProbe();
      out.started = module._probe_start();
      for (var i = 0; i < 100 && module._probe_result() !== 42; i++) await sleep(50);
      out.result = module._probe_result();
    } catch (e) {
      out.error = String(e);
    }
    return out;
  }

  async function commands(config) {
    var existing = config.existing, missing = config.missing;
    return {
      exists: await settle(host.invoke('file_exists', { path: existing })),
      missingExists: await settle(host.invoke('file_exists', { path: missing })),
      read: await settle(host.invoke('read_file', { path: existing })),
      readMissing: await settle(host.invoke('read_file', { path: missing })),
      size: await settle(host.invoke('file_size', { path: existing })),
      save: await settle(host.invoke('save_file', { path: config.saveTo, data: [104, 105] })),
      saveNoData: await settle(host.invoke('save_file', { path: config.saveTo })),
      unknown: await settle(host.invoke('nope', {})),
      frameworkRead: await settle(host.invoke('plugin:fs|read_file', { path: existing })),
      logCommand: await settle(host.invoke('plugin:log|log', { level: 3, message: 'x' })),
      setSize: await settle(host.invoke('plugin:window|set_size', { label: 'main', value: { width: 1, height: 1 } })),
      version: await settle(host.invoke('plugin:app|version', {})),
      openOther: await settle(host.invoke('plugin:opener|open_url', { url: 'https://example.com/' })),
    };
  }

  // Raw messages on the page's channel, as a page that bypasses the wrapper could send them.
  function rawMessage(text) {
    return Promise.resolve(window.webkit.messageHandlers.velmoraIpc.postMessage(text)).then(function (reply) {
      var answer = JSON.parse(reply);
      if (answer.ok) return answer.payload;
      throw answer.payload;
    });
  }

  function rawBytesMessage(headerValue) {
    return fetch(host.metadata.bytesInvokeUrl, { method: 'POST', headers: { 'Velmora-Invoke': headerValue } })
      .then(function (r) { return r.json(); })
      .then(function (answer) {
        if (answer.ok) return answer.payload;
        throw answer.payload;
      });
  }

  function pattern(size) {
    var data = new Uint8Array(size);
    for (var i = 0; i < size; i++) data[i] = (i * 7 + (i >> 11)) & 255;
    return data;
  }

  function sameBytes(a, b) {
    if (!(a instanceof Uint8Array) || a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  async function bridge(config) {
    var deep = '['.repeat(100000) + ']'.repeat(100000);
    var out = {
      deep: await settle(rawMessage('{"cmd":"file_exists","args":{"path":' + deep + '}}')),
      deepWithBytes: await settle(rawBytesMessage(encodeURIComponent('{"cmd":"save_file","args":{"path":' + deep + '}}'))),
      large: await settle(rawMessage('{"cmd":"file_exists","args":{"path":"' + 'x'.repeat(17 << 20) + '"}}')),
      notJson: await settle(rawMessage('{"cmd":')),
      afterwards: await settle(host.invoke('file_exists', { path: config.existing })),
    };
    var data = pattern(3 << 20);
    out.save = await settle(host.invoke('save_file', { path: config.bytesFile, data: data }));
    out.saveView = await settle(host.invoke('save_file', { path: config.bytesView, data: data.subarray(5, 9) }));
    var read = await settle(host.invoke('read_file', { path: config.bytesFile }, { bytes: true }));
    out.read = { ok: read.ok, isUint8Array: read.value instanceof Uint8Array, same: sameBytes(read.value, data) };
    out.readEmpty = await settle(host.invoke('read_file', { path: config.emptyFile }, { bytes: true }).then(function (v) {
      return { isUint8Array: v instanceof Uint8Array, length: v.length };
    }));
    out.readMissing = await settle(host.invoke('read_file', { path: config.missing }, { bytes: true }));
    out.readFifo = await settle(host.invoke('read_file', { path: config.fifo }, { bytes: true }));
    out.sizeFifo = await settle(host.invoke('file_size', { path: config.fifo }));
    out.twoByteArrays = await settle(host.invoke('save_file', { path: config.bytesFile, data: data, more: data }));
    return out;
  }

  // Byte arrays of config.bench.size through the bridge, each way, with the host's peak memory.
  async function bench(config) {
    var size = config.bench.size, rounds = config.bench.rounds || 3;
    var data = pattern(size);
    var out = { size: size, save: [], read: [] };
    for (var i = 0; i < rounds; i++) {
      var before = await host.invoke('test_memory', { reset: true });
      var t0 = performance.now();
      await host.invoke('save_file', { path: config.bench.path, data: data });
      var t1 = performance.now();
      out.save.push({ ms: t1 - t0, before: before, host: await host.invoke('test_memory', {}) });
      var back = null;
      before = await host.invoke('test_memory', { reset: true });
      t0 = performance.now();
      back = await host.invoke('read_file', { path: config.bench.path }, { bytes: true });
      t1 = performance.now();
      out.read.push({ ms: t1 - t0, before: before, host: await host.invoke('test_memory', {}), same: sameBytes(back, data) });
      back = null;
    }
    return out;
  }

  // One way of closing the window (config.closeBy): the page's own commands here, the others
  // from the test once the page has reported the window.
  async function closeWindow(config) {
    if (config.pageDecides) {
      var requests = 0;
      await listen('velmora://close-requested', async function () {
        requests++;
        await sleep(300);
        var open = await settle(host.invoke('plugin:window|is_visible', { label: 'main' }));
        await report('close-requested', { requests: requests, open: open });
        await host.invoke('plugin:window|destroy', { label: 'main' });
      });
    }
    var info = await host.invoke('test_window', {});
    for (var i = 0; i < 50 && !(info && info.closeButton); i++) {
      await sleep(100);
      info = await host.invoke('test_window', {});
    }
    await report('window', info);
    if (config.closeBy === 'close') await host.invoke('plugin:window|close', { label: 'main' });
    else if (config.closeBy === 'destroy') await host.invoke('plugin:window|destroy', { label: 'main' });
    else if (config.closeBy === 'exit') await host.invoke('plugin:process|exit', { code: 3 });
  }

  async function main() {
    var config = await host.invoke('test_config', {});
    if (config.bench) {
      await report('bench', await bench(config));
      await host.invoke('plugin:window|close', { label: 'main' });
      return;
    }
    if (config.closeBy) return closeWindow(config);
    await listen('association-file-open', function (e) { associations.push(e.payload); });
    await listen('update-available', function (e) { updates.push(e.payload); });
    await report('listening');

    await report('headers', await headers());
    await report('pthreads', await pthreads());
    await report('commands', await commands(config));
    if (config.bridge) await report('bridge', await bridge(config));

    await host.invoke('plugin:event|emit', { event: 'frontend-ready' });
    await sleep(200);
    await host.invoke('plugin:event|emit', { event: 'frontend-ready' });
    await sleep(300);
    await report('associations', associations);

    if (config.expectUpdate) {
      for (var i = 0; i < 100 && updates.length === 0; i++) await sleep(50);
    }
    await report('updates', updates);
    await report('size', await host.invoke('plugin:window|inner_size', { label: 'main' }));
    await report('done');
    if (config.close) await host.invoke('plugin:window|close', { label: 'main' });
  }

  main().catch(function (e) { report('error', String(e && e.stack || e)); });
})();
