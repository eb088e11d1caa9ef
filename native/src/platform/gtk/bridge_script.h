/*
 * Holds the JavaScript that gives the page invoke, listen and emit over the keph_ipc message
 * handler. A call goes out as one JSON text, and its answer settles the promise: ok true yields
 * the result, anything else throws. Events come the other way, when deliver_event in the GTK
 * platform calls __KEPH_IPC_DISPATCH__ and that runs the handlers listen has stored.
 */
#pragma once
// The command channel's page side, installed at document start in the top frame, outside
// the page's policy. window.__KEPH_IPC__ is frozen and cannot be replaced by page code.
namespace keph::platform::gtk {

// post, parse and stringify are captured up front, so later changes to those globals do not affect
// the bridge. listen stores its entry before calling event.listen, so an early event is not
// missed, and removes it if the call fails. Each registration has its own wrapper: one function
// added twice runs twice. With two handlers, removing the first stays local and removing the
// second sends event.unlisten. dispatch walks a copy, so handlers may remove themselves.
inline constexpr const char* kBridgeScript = R"JS(
(() => {
  'use strict';
  if (Object.prototype.hasOwnProperty.call(window, '__KEPH_IPC__')) return;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.keph_ipc;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const listeners = new Map();
  let nextId = 1;

  async function invoke(name, args) {
    if (typeof name !== 'string') throw new TypeError('command name must be a string');
    const id = nextId++;
    const text = stringify({ id, name, args: args === undefined ? {} : args });
    const reply = parse(await post(text));
    if (reply && reply.ok === true) return reply.result;
    throw new Error(reply && typeof reply.error === 'string' ? reply.error : 'command failed');
  }

  async function listen(event, handler) {
    if (typeof handler !== 'function') throw new TypeError('handler must be a function');
    let set = listeners.get(event);
    if (!set) { set = new Set(); listeners.set(event, set); }
    const entry = (payload) => handler(payload);
    set.add(entry);
    try {
      await invoke('event.listen', { event });
    } catch (error) {
      set.delete(entry);
      if (set.size === 0) listeners.delete(event);
      throw error;
    }
    let active = true;
    return async () => {
      if (!active) return;
      active = false;
      const current = listeners.get(event);
      if (!current) return;
      current.delete(entry);
      if (current.size === 0) {
        listeners.delete(event);
        await invoke('event.unlisten', { event });
      }
    };
  }

  function emit(event, payload) {
    return invoke('event.emit', { event, payload: payload === undefined ? null : payload }).then(() => undefined);
  }

  function dispatch(event, payload) {
    const set = listeners.get(event);
    if (!set) return;
    for (const handler of Array.from(set)) {
      try { handler(payload); } catch (error) { console.error(error); }
    }
  }

  Object.defineProperty(window, '__KEPH_IPC__', {
    value: Object.freeze({ invoke, listen, emit }), writable: false, configurable: false, enumerable: false,
  });
  Object.defineProperty(window, '__KEPH_IPC_DISPATCH__', {
    value: dispatch, writable: false, configurable: false, enumerable: false,
  });
})();
)JS";

}  // namespace keph::platform::gtk
