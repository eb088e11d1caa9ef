// The program's own commands through the real router, against the recovery phase.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "desktop_recovery/recovery_state.h"
#include "lib/app.h"
#include "lib/leave_prompt.h"
#include "shell/testing/fake_platform.h"

namespace keph {
namespace {

using desktop_recovery::DesktopRecoveryState;
using desktop_recovery::RecoveryPhase;

// Builds a real shell::App around a fake platform and the program's own command handler. Tests
// send messages as the page would and then compare the answer with the recovery phase held in the
// app's managed state. Each test gets a fresh app that starts in Waiting.
class OwnCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::ManagedState state;
    state.manage<DesktopRecoveryState>(RecoveryPhase::Waiting);
    app_ = std::make_shared<shell::App>(
        shell::AppContext{}, std::move(state), std::make_unique<shell::testing::FakePlatform>(),
        invoke_app_command, shell::CommandObserver{}, std::vector<std::string>{});
    app_->set_close_guard(leave_prompt);
  }

  nlohmann::json call(const std::string& name,
                      const nlohmann::json& args = nlohmann::json::object()) {
    std::string answer;
    const nlohmann::json message{{"id", ++id_}, {"name", name}, {"args", args}};
    // The reply callback writes into a local variable that is parsed right after this call, so the
    // helper only suits commands that answer before on_message returns.
    app_->on_message("main", true, message.dump(),
                     [&](std::string text) { answer = std::move(text); });
    return nlohmann::json::parse(answer);
  }

  RecoveryPhase phase() { return *app_->state().try_get<DesktopRecoveryState>()->phase(); }

  std::shared_ptr<shell::App> app_;
  int id_ = 0;
};

TEST_F(OwnCommands, ReadyTwiceAnswersTrueBothTimes) {
  EXPECT_EQ(call("report_frontend_ready")["result"], true);
  EXPECT_EQ(call("report_frontend_ready")["result"], true);
  EXPECT_EQ(phase(), RecoveryPhase::FrontendReady);
}

TEST_F(OwnCommands, FailureReportLogsEveryTimeAndStartsRecoveryOnce) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(call("report_frontend_startup_failed", {{"message", "boot: ä failed"}})["result"],
            true);
  // The second report is still logged but answers false, because the first one already moved the
  // phase to RecoveryStarted.
  EXPECT_EQ(call("report_frontend_startup_failed", {{"message", "boot: ä failed"}})["result"],
            false);
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string line = "[desktop-recovery] frontend startup failed: boot: ä failed\n";
  EXPECT_NE(err.find(line), std::string::npos) << err;
  // Searching again from one character past the first match proves that the line was written
  // twice.
  EXPECT_NE(err.find(line, err.find(line) + 1), std::string::npos) << err;
  EXPECT_EQ(phase(), RecoveryPhase::RecoveryStarted);
  // Ready after a failure comes too late: it answers false and must not take the phase back to
  // FrontendReady.
  EXPECT_EQ(call("report_frontend_ready")["result"], false);
  EXPECT_EQ(phase(), RecoveryPhase::RecoveryStarted);
}

TEST_F(OwnCommands, FailureReportWithoutAStringMessageIsRejected) {
  for (const auto& args : {nlohmann::json::object(), nlohmann::json{{"message", 42}},
                           nlohmann::json{{"message", nullptr}}}) {
    ::testing::internal::CaptureStderr();
    const auto answer = call("report_frontend_startup_failed", args);
    // Arguments are checked before anything is logged, so a rejected report leaves neither a log
    // line nor, as the end of the test shows, a changed phase.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(answer["ok"], false);
    EXPECT_THAT(answer["error"].get<std::string>(), ::testing::HasSubstr("message"));
  }
  EXPECT_EQ(phase(), RecoveryPhase::Waiting);
}

TEST_F(OwnCommands, UpdateRequestAfterReadyAnswersFalse) {
  call("report_frontend_ready");
  EXPECT_EQ(call("request_desktop_recovery_update")["result"], false);
  EXPECT_EQ(phase(), RecoveryPhase::FrontendReady);
}

TEST_F(OwnCommands, UpdateRequestWhileWaitingStartsRecovery) {
  EXPECT_EQ(call("request_desktop_recovery_update")["result"], true);
  EXPECT_EQ(call("request_desktop_recovery_update")["result"], false);
}

TEST_F(OwnCommands, OtherNamesAreNotTheHandlersBusiness) {
  // One letter too many. The handler returns false for a name it does not know, and the answer is
  // then the router's own refusal.
  const auto answer = call("report_frontend_readyy");
  EXPECT_EQ(answer["ok"], false);
  EXPECT_THAT(answer["error"].get<std::string>(), ::testing::HasSubstr("not allowed"));
}

// Closing asks the page only while a started page is on screen: not before it reported ready,
// and not once the start-up failure screen replaced it.
TEST_F(OwnCommands, ClosingAsksOnlyOnceThePageStarted) {
  // The phase is still Waiting here, so there is no started page that could have work to lose.
  EXPECT_FALSE(app_->close_prompt("main").has_value());
  call("report_frontend_ready");
  const auto prompt = app_->close_prompt("main");
  ASSERT_TRUE(prompt.has_value());
  EXPECT_FALSE(prompt->title.empty());
  EXPECT_FALSE(prompt->message.empty());
}

TEST_F(OwnCommands, ClosingTheFailureScreenDoesNotAsk) {
  ::testing::internal::CaptureStderr();
  call("report_frontend_startup_failed", {{"message", "boot failed"}});
  ::testing::internal::GetCapturedStderr();
  // A late ready report must not bring the prompt back, since the failure already decided the
  // phase.
  call("report_frontend_ready");
  EXPECT_FALSE(app_->close_prompt("main").has_value());
}

}  // namespace
}  // namespace keph
