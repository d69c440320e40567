// Opens links that leave the page (a new window, or Ctrl/Shift-click) in the user's browser.
(function () {
  'use strict';
  var internals = window.__VELMORA_INTERNALS__;
  if (!internals) return;
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var path = typeof event.composedPath === 'function' ? event.composedPath() : [event.target];
    var link = null;
    for (var i = 0; i < path.length; i++) {
      var el = path[i];
      if (el && el.tagName && el.tagName.toUpperCase() === 'A') { link = el; break; }
    }
    if (!link || !link.href) return;
    if (!(link.target === '_blank' || event.ctrlKey || event.shiftKey)) return;
    var url;
    try { url = new URL(link.href); } catch (e) { return; }
    if (['http:', 'https:', 'mailto:', 'tel:'].indexOf(url.protocol) < 0) return;
    event.preventDefault();
    internals.invoke('plugin:opener|open_url', { url: url.href }).catch(function () {});
  });
})();
