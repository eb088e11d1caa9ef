#include "opener/opener.h"

namespace keph::opener {

// Runs on the window in the bubble phase, so the page's own handlers (the page's interceptor
// among them) see the click first; a click they already handled is left alone.
const std::string& click_takeover_script() {
  static const std::string script = R"JS((function () {
  'use strict';
  if (window.__KEPH_OPENER_CLICKS__) return;
  Object.defineProperty(window, '__KEPH_OPENER_CLICKS__', { value: true });
  var SCHEMES = ['http:', 'https:', 'mailto:', 'tel:'];
  function linkOf(event) {
    var path = typeof event.composedPath === 'function' ? event.composedPath() : [];
    if (path.length === 0) {
      for (var n = event.target; n; n = n.parentNode) path.push(n);
    }
    for (var i = 0; i < path.length; i++) {
      var el = path[i];
      var tag = el && el.tagName ? String(el.tagName).toLowerCase() : '';
      if ((tag === 'a' || tag === 'area') && el.hasAttribute && el.hasAttribute('href')) return el;
    }
    return null;
  }
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var link = linkOf(event);
    if (!link) return;
    var target = link.getAttribute('target');
    if (!(target === '_blank' || event.ctrlKey || event.shiftKey)) return;
    var url;
    try {
      url = new URL(link.getAttribute('href'), document.baseURI);
    } catch (e) {
      return;
    }
    if (SCHEMES.indexOf(url.protocol) < 0) return;
    var ipc = window.__KEPH_IPC__;
    if (!ipc || typeof ipc.invoke !== 'function') return;
    event.preventDefault();
    ipc.invoke('opener.open_url', { url: url.href }).catch(function () {});
  }, false);
})();
)JS";
  return script;
}

}  // namespace keph::opener
