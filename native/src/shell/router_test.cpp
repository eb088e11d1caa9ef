// The command router end to end without a toolkit: parse, own commands, capability,
// facility dispatch, events.
#include <gtest/gtest.h>

#include "shell/app.h"
#include "shell/core_facilities.h"
#include "shell/testing/fake_platform.h"

namespace keph::shell {
namespace {

// Takes the name "http" so that http.fetch is routed here, and answers with what it was handed,
// which shows a test the command, arguments and scope the router passed on.
class EchoFacility final : public Facility {
 public:
  std::string_view name() const override { return "http"; }
  void invoke(const Invocation& call, CommandReply reply) override {
    reply.resolve({{"command", call.command},
                   {"args", call.args},
                   {"scoped", call.scope.allows_url("https://agents.keph.com/x")}});
  }
};

// Throws before the reply is used, so the router itself has to turn the exception into an error
// answer.
class ThrowingFacility final : public Facility {
 public:
  std::string_view name() const override { return "dialog"; }
  void invoke(const Invocation&, CommandReply) override { throw std::runtime_error("boom"); }
};

// Returns without resolving, so the reply is destroyed unused; the caller must still get an error
// answer.
class SilentFacility final : public Facility {
 public:
  std::string_view name() const override { return "process"; }
  void invoke(const Invocation&, CommandReply) override {}  // drops the reply
};

class Router : public ::testing::Test {
 protected:
  void SetUp() override {
    AppContext context;
    context.product_name = "Keph Agent Ridor";
    context.version = "0.1.84";
    context.identifier = "com.hollin.keph-team";
    // opener.open_url is permitted here although no opener facility is added below, so that call
    // passes the permission check and fails only when the facility is looked up.
    for (const char* command :
         {"app.version", "app.name", "event.listen", "event.unlisten", "event.emit",
          "event.emit_to", "http.fetch", "dialog.save", "process.restart", "opener.open_url"}) {
      // The list names the windows that may call the command; the same call from "other" is
      // refused.
      context.capability.commands[command] = {{"main"}, true};
    }
    // EchoFacility tests its fixed agents.keph.com address against this pattern, which proves that
    // the scope reached it.
    context.capability.scopes["http"].urls = {"https://*.keph.com/**"};
    // The fake back end keeps a pointer to delivered_ and appends each event handed to a window,
    // so tests read deliveries straight from the fixture.
    app_ = std::make_shared<App>(
        std::move(context), ManagedState{}, std::make_unique<testing::FakePlatform>(&delivered_),
        [](const OwnCommand& call, const CommandReply& reply) {
          // Returning false says the command is not one of the application's own, and the call
          // goes on to the permission check and the facilities.
          if (call.name != "report_frontend_ready") return false;
          reply.resolve(true);
          return true;
        },
        CommandObserver{}, std::vector<std::string>{});
    app_->add_facility(make_app_info_facility());
    app_->add_facility(make_event_facility());
    app_->add_facility(std::make_unique<EchoFacility>());
    app_->add_facility(std::make_unique<ThrowingFacility>());
    app_->add_facility(std::make_unique<SilentFacility>());
  }

  nlohmann::json send(std::string_view text, std::string_view window = "main", bool local = true) {
    std::string answer;
    // The sink writes to a local variable, so the answer has to come before on_message returns;
    // with none, the parse below throws and the test fails.
    app_->on_message(window, local, text, [&](std::string reply) { answer = std::move(reply); });
    return nlohmann::json::parse(answer);
  }

  std::shared_ptr<App> app_;
  std::vector<testing::DeliveredEvent> delivered_;
};

TEST_F(Router, AnswersApplicationInformation) {
  EXPECT_EQ(send(R"({"id":1,"name":"app.version"})"),
            (nlohmann::json{{"id", 1}, {"ok", true}, {"result", "0.1.84"}}));
  EXPECT_EQ(send(R"({"id":2,"name":"app.name"})")["result"], "Keph Agent Ridor");
}

// report_frontend_ready is missing from the commands listed in SetUp and still succeeds, because
// own commands are tried without a permission entry.
TEST_F(Router, OwnCommandsNeedNoPermissionEntry) {
  EXPECT_EQ(send(R"({"id":4,"name":"report_frontend_ready"})")["result"], true);
}

// The router cuts "http.fetch" at the dot, and the facility sees only "fetch". The "scoped" value
// comes from the address fixed in EchoFacility, not from the "u" sent here.
TEST_F(Router, FacilityGetsItsCommandArgumentsAndScope) {
  const auto answer = send(R"({"id":5,"name":"http.fetch","args":{"url":"u"}})");
  EXPECT_EQ(answer["result"]["command"], "fetch");
  EXPECT_EQ(answer["result"]["args"]["url"], "u");
  EXPECT_EQ(answer["result"]["scoped"], true);
}

// One call that must fail; error_part needs to occur somewhere in the error text, not to equal it.
struct Refusal {
  const char* text;
  const char* window;
  bool local;
  const char* error_part;
};
void PrintTo(const Refusal& c, std::ostream* out) { *out << c.error_part; }

class RouterRefusals : public Router, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RouterRefusals, AnswerWithAnErrorAndKeepRunning) {
  const auto answer = send(GetParam().text, GetParam().window, GetParam().local);
  EXPECT_EQ(answer["ok"], false);
  EXPECT_NE(answer["error"].get<std::string>().find(GetParam().error_part), std::string::npos)
      << answer.dump();
  // A second call on the same App shows that the refusal, or the exception behind it, left the
  // router working.
  EXPECT_EQ(send(R"({"id":99,"name":"app.version"})")["ok"], true);
}

// The rows follow a call through the router. Unlisted commands, a wrong window and remote content
// are stopped before any facility runs, and remote content may not reach own commands either. The
// next rows pass the permission check and fail later: no such facility, an exception, a dropped
// reply, bad event arguments. The last two fail in the parser.
INSTANTIATE_TEST_SUITE_P(
    Table, RouterRefusals,
    ::testing::Values(
        Refusal{R"({"id":1,"name":"http.unknown"})", "main", true, "not allowed"},
        Refusal{R"({"id":1,"name":"nothing"})", "main", true, "not allowed"},
        Refusal{R"({"id":1,"name":"http.fetch"})", "other", true, "on window other"},
        Refusal{R"({"id":1,"name":"http.fetch"})", "main", false, "remote content"},
        Refusal{R"({"id":1,"name":"report_frontend_ready"})", "main", false, "remote content"},
        Refusal{R"({"id":1,"name":"opener.open_url","args":{"url":"https://x/"}})", "main", true,
                "facility opener is not available"},
        Refusal{R"({"id":1,"name":"dialog.save"})", "main", true, "boom"},
        Refusal{R"({"id":1,"name":"process.restart"})", "main", true, "without an answer"},
        Refusal{R"({"id":1,"name":"event.listen","args":{}})", "main", true,
                "invalid args `event`"},
        Refusal{R"({"id":1,"name":"event.listen","args":{"event":"a b"}})", "main", true,
                "invalid event name"},
        Refusal{"\xff\xfe", "main", true, "UTF-8"}, Refusal{"{}", "main", true, "no id"}));

// Follows one event name through its states: a native listener only, then the window listening
// too, then the window gone again.
TEST_F(Router, EventsReachOnlyListeningWindowsAndNativeListeners) {
  nlohmann::json native;
  app_->handle().listen("greeting", [&](const nlohmann::json& payload) { native = payload; });
  send(R"({"id":1,"name":"event.emit","args":{"event":"greeting","payload":{"n":1}}})");
  // The page has not called event.listen yet, so its own emit reaches native code but is not sent
  // back to it.
  EXPECT_TRUE(delivered_.empty());
  EXPECT_EQ(native, (nlohmann::json{{"n", 1}}));

  send(R"({"id":2,"name":"event.listen","args":{"event":"greeting"}})");
  send(R"({"id":3,"name":"event.emit","args":{"event":"greeting","payload":[1,"two"]}})");
  ASSERT_EQ(delivered_.size(), 1u);
  EXPECT_EQ(delivered_[0].window, "main");
  EXPECT_EQ(delivered_[0].event, "greeting");
  EXPECT_EQ(delivered_[0].payload, R"([1,"two"])");

  // "other" never listened, so naming it as the target delivers nothing and the count stays at 1.
  send(R"({"id":4,"name":"event.emit_to","args":{"target":"other","event":"greeting"}})");
  EXPECT_EQ(delivered_.size(), 1u);
  send(R"({"id":5,"name":"event.unlisten","args":{"event":"greeting"}})");
  // An emit from native code obeys the same list: after event.unlisten the window gets nothing
  // more.
  app_->handle().emit("greeting", nullptr);
  EXPECT_EQ(delivered_.size(), 1u);
}

// Asset pages load in place, web and mail links leave for the outside only on a user gesture or as
// a new window, and the rest is refused.
TEST_F(Router, NavigationStaysOnTheAssetOrigin) {
  const auto verdict = [&](const char* uri, bool new_window, bool gesture) {
    return app_->on_navigation({"main", uri, new_window, gesture, true});
  };
  EXPECT_EQ(verdict("keph://app/index.html", false, false), NavigationVerdict::Allow);
  EXPECT_EQ(verdict("keph://app/login", false, true), NavigationVerdict::Allow);
  EXPECT_EQ(verdict("keph://appx/index.html", false, false), NavigationVerdict::Refuse);
  EXPECT_EQ(verdict("https://example.org/", false, false), NavigationVerdict::Refuse);
  EXPECT_EQ(verdict("https://example.org/", false, true), NavigationVerdict::OpenExternally);
  EXPECT_EQ(verdict("https://example.org/", true, false), NavigationVerdict::OpenExternally);
  EXPECT_EQ(verdict("mailto:a@example.org", false, true), NavigationVerdict::OpenExternally);
  // A user gesture does not help file: or javascript: addresses.
  EXPECT_EQ(verdict("file:///etc/passwd", false, true), NavigationVerdict::Refuse);
  EXPECT_EQ(verdict("javascript:alert(1)", true, true), NavigationVerdict::Refuse);
  // Even an asset page is refused when it asks for a new window.
  EXPECT_EQ(verdict("keph://app/index.html", true, true), NavigationVerdict::Refuse);
}

}  // namespace
}  // namespace keph::shell

namespace keph::shell {
namespace {

// EXPECT_EXIT runs the block in a child process, so the exit with code 101 does not end the test
// run; the text is matched against the child's stderr. GoogleTest runs suites whose names end in
// DeathTest first.
TEST(ManagedStateDeathTest, RegisteringATypeTwiceEndsTheProgram) {
  EXPECT_EXIT(
      {
        ManagedState state;
        state.manage<int>(1);
        state.manage<int>(2);
      },
      ::testing::ExitedWithCode(101), "already managed");
}

// The key is the type given to manage, so the literal "x" is stored and found as std::string; a
// type never registered gives a null pointer.
TEST(ManagedState, KeepsOneInstancePerType) {
  ManagedState state;
  state.manage<int>(7);
  state.manage<std::string>("x");
  EXPECT_EQ(*state.try_get<int>(), 7);
  EXPECT_EQ(*state.try_get<std::string>(), "x");
  EXPECT_EQ(state.try_get<double>(), nullptr);
}

}  // namespace
}  // namespace keph::shell
