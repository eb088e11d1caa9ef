/*
 * Feeds raw message texts to parse_ipc_message and checks what comes out: a request with id, name
 * and args, or an exact error text with the id if one could be read. Refusals also go through
 * encode_ipc_error and are parsed back, so the answer sent to the page is checked together with
 * the parse. Other tests cover the nesting limit and text that is not valid UTF-8.
 */
#include "shell/ipc_message.h"

#include <gtest/gtest.h>

namespace keph::shell {
namespace {

struct HostileCase {
  std::string text;
  const char* error;
  // True when the id was read before the refusal, so that the error answer can carry it.
  bool id_known;
};
// GoogleTest prints the parameter through this function; showing only the error keeps the
// oversized text out of the test output.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.error; }

class HostileMessages : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileMessages, AreRefusedWithAnError) {
  const IpcParse parsed = parse_ipc_message(GetParam().text);
  EXPECT_FALSE(parsed.request);
  EXPECT_EQ(parsed.error, GetParam().error);
  EXPECT_EQ(!parsed.id.is_null(), GetParam().id_known);
  // The encoder must take a null id as well, since many rows are refused before an id is known.
  const auto answer = nlohmann::json::parse(encode_ipc_error(parsed.id, parsed.error));
  EXPECT_EQ(answer["ok"], false);
  EXPECT_EQ(answer["error"], GetParam().error);
}

// An id that is text, negative or fractional counts as missing. With id 3 read, later faults in
// name or args keep it, while bad UTF-8 and excess size refuse the whole text and leave the id
// unknown. The bytes ed a0 80 encode a surrogate, which UTF-8 forbids. In the last row the filler
// alone has kMaxMessageBytes characters, so the envelope pushes it over the limit.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileMessages,
    ::testing::Values(
        HostileCase{"", "message is not JSON", false},
        HostileCase{"{not json", "message is not JSON", false},
        HostileCase{"[1,2]", "message is not an object", false},
        HostileCase{"\"text\"", "message is not an object", false},
        HostileCase{R"({"name":"app.version"})", "message has no id", false},
        HostileCase{R"({"id":"7","name":"app.version"})", "message has no id", false},
        HostileCase{R"({"id":-1,"name":"app.version"})", "message has no id", false},
        HostileCase{R"({"id":1.5,"name":"app.version"})", "message has no id", false},
        HostileCase{R"({"id":3})", "message has no command name", true},
        HostileCase{R"({"id":3,"name":""})", "message has no command name", true},
        HostileCase{R"({"id":3,"name":42})", "message has no command name", true},
        HostileCase{R"({"id":3,"name":")" + std::string(300, 'a') + R"("})",
                    "command name too long", true},
        HostileCase{R"({"id":3,"name":"app.version","args":[1]})",
                    "command arguments must be an object", true},
        HostileCase{R"({"id":3,"name":"app.version","args":"x"})",
                    "command arguments must be an object", true},
        HostileCase{"{\"id\":3,\"name\":\"a\xff\"}", "message is not valid UTF-8", false},
        HostileCase{"{\"id\":3,\"name\":\"\xed\xa0\x80\"}", "message is not valid UTF-8", false},
        HostileCase{
            R"({"id":3,"name":"x","args":{"a":")" + std::string(kMaxMessageBytes, 'a') + R"("}})",
            "message too large", false}));

TEST(IpcMessage, AcceptsAWellFormedCall) {
  const IpcParse parsed =
      parse_ipc_message(R"({"id":12,"name":"http.fetch","args":{"url":"https://x/"}})");
  // ASSERT rather than EXPECT, because the lines below dereference the optional.
  ASSERT_TRUE(parsed.request);
  EXPECT_EQ(parsed.request->id, 12);
  EXPECT_EQ(parsed.request->name, "http.fetch");
  EXPECT_EQ(parsed.request->args["url"], "https://x/");
}

TEST(IpcMessage, MissingOrNullArgsBecomeAnEmptyObject) {
  for (const char* text : {R"({"id":1,"name":"a"})", R"({"id":1,"name":"a","args":null})"}) {
    const IpcParse parsed = parse_ipc_message(text);
    ASSERT_TRUE(parsed.request) << text;
    EXPECT_TRUE(parsed.request->args.is_object());
    EXPECT_TRUE(parsed.request->args.empty());
  }
}

// The 100,000 brackets are never closed, so the text is both too deep and malformed; the test
// accepts either reason for the refusal.
TEST(IpcMessage, DeeplyNestedInputIsRefusedOrParsedWithoutCrashing) {
  const std::string deep = R"({"id":1,"name":"a","args":{"x":)" + std::string(100000, '[') + "}}";
  EXPECT_FALSE(parse_ipc_message(deep).request);
}

// nested(3) gives "[[[]]]".
std::string nested(std::size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

TEST(IpcMessage, NestingIsBoundedBeforeParsing) {
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
  };
  // The envelope opens two levels itself, the message and args, so kMaxNestingDepth - 2 arrays
  // land exactly on the limit.
  const std::string envelope = R"({"id":1,"name":"event.emit","args":{"payload":)";
  // The 63 braces make 65 levels with the envelope. Braces directly inside braces are not valid
  // JSON, yet the nesting error is expected, so depth has to be judged before syntax.
  const Case cases[] = {
      {"arguments up to the limit", envelope + nested(kMaxNestingDepth - 2) + "}}", true},
      {"one level past the limit", envelope + nested(kMaxNestingDepth - 1) + "}}", false},
      {"objects count like arrays", envelope + std::string(63, '{') + std::string(63, '}') + "}}", false},
      {"brackets inside strings do not count", envelope + "\"" + std::string(5000, '[') + "\\\"{\"}}", true},
      {"an escaped quote does not end the string", envelope + R"("\"[[[[")" + "}}", true},
      {"400 kB nested 200,000 levels", envelope + nested(200000) + "}}", false},
      {"unbalanced and deep", envelope + std::string(200000, '{'), false},
  };
  for (const auto& c : cases) {
    const IpcParse parsed = parse_ipc_message(c.text);
    EXPECT_EQ(parsed.request.has_value(), c.accepted) << c.what << ": " << parsed.error;
    if (!c.accepted) {
      EXPECT_EQ(parsed.error, "message nested too deeply") << c.what;
    }
  }
}

TEST(IpcMessage, AnswersKeepTheIdAndSurviveBadText) {
  const auto ok = nlohmann::json::parse(encode_ipc_ok(5, {{"a", 1}}));
  EXPECT_EQ(ok, (nlohmann::json{{"id", 5}, {"ok", true}, {"result", {{"a", 1}}}}));
  // By default nlohmann's dump throws on a byte such as ff; the encoder must still return JSON
  // that parses, whatever it puts in the byte's place.
  const auto error = nlohmann::json::parse(encode_ipc_error(5, "bad \xff byte"));
  EXPECT_EQ(error["ok"], false);
  EXPECT_TRUE(error["error"].is_string());
}

}  // namespace
}  // namespace keph::shell
