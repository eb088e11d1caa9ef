/*
 * Runs the click script under Node against a hand-made window instead of a browser. The harness
 * swaps addEventListener for a recorder, loads the script so that it registers its listener, then
 * feeds that listener one synthetic click per table row. A row compares the URLs sent to the
 * stubbed bridge and whether the default action was prevented; the two must agree, since a click
 * is either taken over and opened or left to the page. Mismatches are gathered and printed
 * together, so one run names each failing row.
 */
#include <gtest/gtest.h>

#include "opener/opener.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace keph::opener {
namespace {

using keph::testing::run_command;
using keph::testing::TempDir;
using keph::testing::write_text_file;

// A minimal window and document under Node: enough for the script's listener to run on
// synthetic clicks; every opened URL is recorded.
constexpr const char* kHarness = R"JS(
const listeners = [];
const opened = [];
globalThis.window = globalThis;
window.addEventListener = (type, fn, capture) => listeners.push({ type, fn, capture });
window.__KEPH_IPC__ = { invoke: (name, args) => { opened.push([name, args.url]); return Promise.resolve(null); } };
globalThis.document = { baseURI: 'app://localhost/index.html#/agents' };
function link(href, target) {
  const attrs = { href, target };
  return { tagName: 'A', parentNode: null, hasAttribute: (n) => attrs[n] != null, getAttribute: (n) => attrs[n] ?? null };
}
function click(el, opts = {}) {
  const span = { tagName: 'SPAN', parentNode: el };
  const ev = Object.assign({ button: 0, ctrlKey: false, shiftKey: false, metaKey: false, altKey: false,
    defaultPrevented: false, target: span, composedPath: () => [span, el].filter(Boolean),
    preventDefault() { this.defaultPrevented = true; } }, opts);
  opened.length = 0;
  for (const l of listeners) if (l.type === 'click') l.fn(ev);
  return { prevented: ev.defaultPrevented && !opts.defaultPrevented, opened: opened.map((o) => o[1]) };
}
require(process.argv[2]);
const cases = [
  ['_blank https link', link('https://example.com/x', '_blank'), {}, ['https://example.com/x']],
  ['plain https link without target', link('https://example.com/x'), {}, []],
  // The page's own origin is the shell's scheme, which no system handler could open.
  ['ctrl-click same-origin link', link('#/settings'), { ctrlKey: true }, []],
  ['ctrl-click absolute https link', link('https://keph.com/a'), { ctrlKey: true }, ['https://keph.com/a']],
  ['shift-click https', link('https://example.com/y'), { shiftKey: true }, ['https://example.com/y']],
  ['mailto _blank', link('mailto:a@b.c', '_blank'), {}, ['mailto:a@b.c']],
  ['tel ctrl', link('tel:123'), { ctrlKey: true }, ['tel:123']],
  ['javascript _blank', link('javascript:alert(1)', '_blank'), {}, []],
  ['file _blank', link('file:///etc/passwd', '_blank'), {}, []],
  ['already prevented', link('https://example.com/x', '_blank'), { defaultPrevented: true }, []],
  ['middle button', link('https://example.com/x', '_blank'), { button: 1 }, []],
  ['meta held', link('https://example.com/x', '_blank'), { metaKey: true }, []],
  ['alt held', link('https://example.com/x', '_blank'), { altKey: true }, []],
  ['no link', null, {}, []],
];
const failures = [];
for (const [name, el, opts, expected] of cases) {
  const got = click(el, opts);
  if (JSON.stringify(got.opened) !== JSON.stringify(expected) || got.prevented !== (expected.length > 0))
    failures.push(name + ': ' + JSON.stringify(got));
}
if (listeners.length !== 1 || listeners[0].capture) failures.push('expected one bubble-phase listener');
require(process.argv[2]);
if (listeners.length !== 1) failures.push('a second injection added another listener');
console.log(failures.length ? failures.join('\n') : 'ALL OK');
)JS";

// The clicks land on a SPAN inside the link, so the script has to walk the event path to find the
// anchor. The "#/settings" row resolves against the app: base URL, and that scheme is not in the
// script's list, so nothing opens even with Ctrl held.
TEST(ClickTakeover, OpensOnlyTheClicksItShould) {
  TempDir dir("keph-clicks");
  write_text_file(dir / "harness.js", kHarness);
  write_text_file(dir / "script.js", click_takeover_script());
  // Node must be on the PATH. It puts itself and the harness in argv[0] and argv[1], so the
  // script's path arrives as process.argv[2], which the harness requires.
  const auto r = run_command({"node", (dir / "harness.js").string(), (dir / "script.js").string()});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  // The harness exits with 0 even when rows fail, so this comparison is what catches a wrong row;
  // the exit code catches a script that throws.
  EXPECT_EQ(r.out, "ALL OK\n");
}

}  // namespace
}  // namespace keph::opener
