#include "lib/test_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace keph {
namespace {

constexpr const char* kProbeScript = R"JS(
(() => {
  const ipc = window.__KEPH_IPC__;
  if (!ipc) return;
  const report = (event, payload) => { ipc.emit('keph-test://observed', { event, payload }).catch(() => {}); };
  ipc.listen('deep-link://new-url', (payload) => report('deep-link://new-url', payload));
  document.addEventListener('securitypolicyviolation', (e) =>
    report('csp-violation', { directive: e.violatedDirective, blocked: e.blockedURI }));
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
      .then((answers) => report('hostile', answers.map((a) => (a.length > 200 ? a.slice(0, 200) : a))));
  });
})();
)JS";

bool flag(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && std::string(value) == "1";
}

void print_line(const nlohmann::json& line) {
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

void install_test_hooks(shell::Builder& builder) {
  if (!flag("KEPH_TEST_EVENTS")) return;
  const bool exit_after_ready = flag("KEPH_TEST_EXIT_AFTER_READY");
  builder.page_script(kProbeScript);
  builder.observe_commands([exit_after_ready](std::string_view window, std::string_view name,
                                              const nlohmann::json& args, bool ok,
                                              const nlohmann::json& value) {
    print_line({{"type", "command"}, {"window", window}, {"name", name}, {"args", args},
                {"ok", ok}, {"value", value}});
    if (name == "report_frontend_ready" && ok) {
      print_line({{"type", "page-ready"}, {"value", value}});
      if (exit_after_ready) {
        std::fflush(nullptr);
        std::_Exit(0);
      }
    }
  });
}

}  // namespace keph
