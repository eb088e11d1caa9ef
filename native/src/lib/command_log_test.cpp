/*
 * Checks both sides of the masking rules. The first test runs a table of calls through
 * loggable_args and loggable_answer and searches the joined output for known strings; the second
 * expects output equal to input where no rule applies.
 */
#include "lib/command_log.h"

#include <gtest/gtest.h>

namespace keph {
namespace {

constexpr const char* kToken = "tok-4b1d93e0";

TEST(CommandLog, NoSecretReachesTheLog) {
  using nlohmann::json;
  struct Case {
    const char* command;
    json args;
    json answer;
  };
  // The header lists spell out json::array because a braced list of pairs that start with a string
  // would become a JSON object instead. The mixed-case name checks that matching ignores case.
  const Case cases[] = {
      {"token_store_set", {{"scope", "s-1"}, {"token", kToken}}, true},
      {"token_store_get", {{"scope", "s-1"}}, kToken},
      {"http.fetch",
       {{"method", "POST"},
        {"url", "https://api.example/x"},
        {"headers", json::array({json::array({"X-AI-Auth-Token", kToken}),
                                 json::array({"authorization", std::string("Bearer ") + kToken}),
                                 json::array({"cookie", std::string("sid=") + kToken})})},
        {"body", "dG9rLTRiMWQ5M2Uw"}},  // the token in Base64
       1},
      {"http.fetch_send",
       {{"rid", 1}},
       {{"status", 200}, {"headers", json::array({json::array({"set-cookie", kToken})})}, {"rid", 2}}},
      {"http.fetch_read_body", {{"rid", 2}}, "eyJ0b2tlbiI6InRvay00YjFkOTNlMCJ9AA=="},
      {"http.fetch_write_body", {{"rid", 3}, {"offset", 0}, {"data", "dG9rLTRiMWQ5M2Uw"}}, 12},
      {"fs.write", {{"rid", 4}, {"data", "dG9rLTRiMWQ5M2Uw"}}, nullptr},
      {"fs.write_file", {{"path", "/tmp/x"}, {"data", "dG9rLTRiMWQ5M2Uw"}}, nullptr},
  };
  for (const auto& c : cases) {
    // Joining both dumps lets each search cover the arguments and the answer of the call.
    const std::string line = loggable_args(c.command, c.args).dump() + loggable_answer(c.command, c.answer).dump();
    EXPECT_EQ(line.find(kToken), std::string::npos) << c.command << ": " << line;
    EXPECT_EQ(line.find("dG9rLTRiMWQ5M2Uw"), std::string::npos) << c.command << ": " << line;
    // The answer of http.fetch_read_body contains neither of the two strings above, so it needs a
    // search of its own.
    EXPECT_EQ(line.find("eyJ0b2tlbiI6"), std::string::npos) << c.command << ": " << line;
  }
}

TEST(CommandLog, EverythingElseIsShownAsItIs) {
  const nlohmann::json args{{"scope", "s-1"}};
  EXPECT_EQ(loggable_args("token_store_get", args), args);
  // Null is not a string, so the token_store_get rule leaves it alone and the log still shows that
  // no token came back.
  EXPECT_EQ(loggable_answer("token_store_get", nullptr), nullptr);
  // Neither header name contains one of the credential marks, so the whole list must survive
  // unchanged.
  const nlohmann::json fetch{{"url", "https://api.example/x"},
                             {"headers", nlohmann::json::array({nlohmann::json::array({"accept", "application/json"}),
                                                                 nlohmann::json::array({"x-workspace-uuid", "ws-1"})})}};
  EXPECT_EQ(loggable_args("http.fetch", fetch), fetch);
  EXPECT_EQ(loggable_answer("app.version", "0.1.84"), "0.1.84");
  const nlohmann::json emitted{{"event", "keph-test://observed"}, {"payload", {{"event", "load"}}}};
  EXPECT_EQ(loggable_args("event.emit", emitted), emitted);
}

}  // namespace
}  // namespace keph
