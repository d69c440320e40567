// Ctrl with plus, minus or 0, and Ctrl with the mouse wheel, zoom the page unless the page
// prevented the event. A key is judged after the whole dispatch, so that listeners the page adds
// later on the window can still block it; a wheel turn must stop scrolling at once.
(function () {
  'use strict';
  var channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.velmoraZoom;
  if (!channel) return;
  window.addEventListener('keydown', function (event) {
    if (event.defaultPrevented || !event.ctrlKey || event.altKey || event.metaKey) return;
    var k = event.key;
    var step = k === '+' || k === '=' ? 'in' : k === '-' || k === '_' ? 'out' : k === '0' ? 'reset' : null;
    if (!step) return;
    setTimeout(function () {
      if (!event.defaultPrevented) channel.postMessage(step);
    }, 0);
  });
  window.addEventListener('wheel', function (event) {
    if (event.defaultPrevented || !event.ctrlKey || event.deltaY === 0) return;
    event.preventDefault();
    channel.postMessage(event.deltaY < 0 ? 'in' : 'out');
  }, { passive: false });
})();
