/*
 * Attaches the test hooks to the builder when KEPH_TEST_EVENTS is 1, and otherwise leaves it
 * untouched. The environment is read during install_test_hooks, which run_app calls after it has
 * set the invoke handler. The probe script reports by emitting events through the bridge, so its
 * findings are commands too and reach standard output through the same observer as other calls.
 */
#include "lib/test_hooks.h"

#include "lib/command_log.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace keph {
namespace {

// After load the steps run in a fixed order: plain calls, malformed messages, policy and bridge
// checks, and attempts to leave last, because a navigation that succeeded would end the script
// before its other reports. expectedViolations rises by 2 before the inline script and the eval,
// one for each; the listener counts down 2, 1, 0, and a further inline or eval violation is
// reported. The last malformed message carries 9 << 20, or 9437184, characters. Answers are cut to
// 200 characters. The final report comes 700 ms after the navigation attempt and shows which
// address the page is on.
constexpr const char* kProbeScript = R"JS(
(() => {
  const ipc = window.__KEPH_IPC__;
  if (!ipc) return;
  let expectedViolations = 0;
  const report = (event, payload) => { ipc.emit('keph-test://observed', { event, payload }).catch(() => {}); };
  ipc.listen('deep-link://new-url', (payload) => report('deep-link://new-url', payload));
  document.addEventListener('securitypolicyviolation', (e) => {
    // The probe's own deliberate breaches below are reported by the probe itself.
    if (expectedViolations > 0 && (e.blockedURI === 'inline' || e.blockedURI === 'eval')) {
      expectedViolations -= 1;
      return;
    }
    report('csp-violation', { directive: e.violatedDirective, blocked: e.blockedURI, sample: e.sample });
  });
  window.addEventListener('load', () => {
    report('load', {
      origin: location.origin, secure: window.isSecureContext,
      styleApplied: getComputedStyle(document.getElementById('pelisk-auth-startup') || document.body).position,
    });
    ipc.invoke('app.version').catch(() => {});
    ipc.invoke('deep_link.get_current').catch(() => {});
    // Hostile messages straight at the channel: each must come back as an error answer.
    const raw = window.webkit.messageHandlers.keph_ipc;
    const hostile = [12345, 'not json', '{"id":1}', '{"id":2,"name":"http.fetch","args":[]}',
      '{"id":3,"name":"\ud800"}', JSON.stringify({ id: 4, name: 'x', args: { big: 'x'.repeat(9 << 20) } })];
    Promise.all(hostile.map((m) => raw.postMessage(m).then((r) => r, (e) => 'rejected: ' + e.message)))
      .then((answers) => report('hostile', answers.map((a) => (a.length > 200 ? a.slice(0, 200) : a))))
      .then(() => {
        // The served policy must hold: no inline script without its hash, no eval.
        const inline = document.createElement('script');
        inline.textContent = 'window.__kephProbeInline = true;';
        expectedViolations += 2;
        document.head.appendChild(inline);
        let evalBlocked = false;
        try { eval('1'); } catch { evalBlocked = true; }
        report('policy', { inlineScriptBlocked: window.__kephProbeInline !== true, evalBlocked });
        // Page code cannot replace the bridge or its functions.
        const original = window.__KEPH_IPC__.invoke;
        try { window.__KEPH_IPC__ = {}; } catch {}
        try { window.__KEPH_IPC__.invoke = () => 'replaced'; } catch {}
        report('bridge', { kept: window.__KEPH_IPC__.invoke === original, frozen: Object.isFrozen(window.__KEPH_IPC__) });
        // Leaving the embedded UI is refused; window.open goes to the opener (or is refused).
        window.open('mailto:probe@example.invalid', '_blank');
        location.assign('https://example.org/away');
        setTimeout(() => report('still-here', location.href), 700);
      });
  });
})();
)JS";

// Only the exact text "1" turns a flag on; unset, empty, "0" and "true" all count as off.
bool flag(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && std::string(value) == "1";
}

void print_line(const nlohmann::json& line) {
  // Indent -1 keeps the record on one line, and line breaks inside strings are escaped. The
  // replace handler substitutes invalid UTF-8, where the default handler would throw.
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Output to a pipe is buffered, so without the flush a waiting reader would see the line late.
  std::fflush(stdout);
}

}  // namespace

void install_test_hooks(shell::Builder& builder) {
  if (!flag("KEPH_TEST_EVENTS")) return;
  const bool exit_after_ready = flag("KEPH_TEST_EXIT_AFTER_READY");
  if (!flag("KEPH_TEST_NO_PROBE")) builder.page_script(kProbeScript);
  if (const char* path = std::getenv("KEPH_TEST_SCRIPT_FILE"); path != nullptr) {
    // A test's own page script (facility calls through the bridge, timed triggers).
    std::ifstream in(path);
    // A file that cannot be opened reads as an empty string, which is still added as a script.
    builder.page_script(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
  if (flag("KEPH_TEST_IGNORE_READY")) {
    // Plays a page that never starts: its ready report does not reach the recovery state.
    builder.wrap_invoke_handler([](shell::OwnCommandHandler inner) -> shell::OwnCommandHandler {
      // inner is captured by value because the returned handler outlives this call. The ready
      // report is answered false and marked as handled, so it never reaches inner; other names
      // pass through.
      return [inner](const shell::OwnCommand& call, const shell::CommandReply& reply) {
        if (call.name != "report_frontend_ready") return inner(call, reply);
        reply.resolve(false);
        return true;
      };
    });
  }
  builder.observe_commands([exit_after_ready](std::string_view window, std::string_view name,
                                              const nlohmann::json& args, bool ok,
                                              const nlohmann::json& value) {
    print_line({{"type", "command"},
                {"window", window},
                {"name", name},
                {"args", loggable_args(name, args)},
                {"ok", ok},
                {"value", ok ? loggable_answer(name, value) : value}});
    // The test is on ok, not on the value, so a ready report answered with false also prints
    // page-ready.
    if (name == "report_frontend_ready" && ok) {
      print_line({{"type", "page-ready"}, {"value", value}});
      if (exit_after_ready) {
        // std::_Exit does not flush the standard streams, so this must come first.
        std::fflush(nullptr);
        std::_Exit(0);
      }
    }
  });
}

}  // namespace keph
