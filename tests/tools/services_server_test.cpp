/*
 * Runs a real ServicesServer inside the test process and talks to it over HTTP, then checks
 * statuses, JSON answers and the log files it leaves. Each server test starts with an empty data
 * folder and the configuration in tests/fixtures/services/server.json, so the expected amounts and
 * names must change together with that file. Faults are set up either directly through SetAnswer
 * or through the control endpoints. The ServicesConfig tests start no server and check only how
 * configurations are loaded and refused.
 */
#include "services_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/net/base64.h"
#include "platform/net/http_client.h"

namespace services {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using eng::net::HttpClient;
using eng::net::HttpRequest;
using eng::net::HttpResponse;

// Built from the source directory fixed at compile time, so the tests do not depend on the working
// directory.
const fs::path kFixtures = fs::path(MG_SOURCE_DIR) / "tests/fixtures/services";

class ServicesServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart. Clearing the folder first matters because
    // the server keeps state there: a leftover consent answer would break the test that expects
    // none.
    dataDir_ = fs::temp_directory_path() /
               ("mg-services-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dataDir_);
    std::string error;
    auto config = ServicesServer::LoadConfig(kFixtures / "server.json", error);
    ASSERT_TRUE(config) << error;
    // control opens the endpoints the tests use to change answers and read logs. The 4096-byte
    // limit is small so that an 8000-byte body is enough to be refused.
    server_ = std::make_unique<ServicesServer>(
        *config, ServerOptions{.dataDir = dataDir_, .control = true, .maxBodyBytes = 4096});
    ASSERT_GT(server_->Start(), 0);
  }
  void TearDown() override {
    // The server is stopped before its folder is deleted, so it is no longer using the files.
    server_.reset();
    fs::remove_all(dataDir_);
  }
  HttpResponse Get(const std::string& path) {
    return HttpClient::Fetch({.url = server_->url() + path, .timeoutSeconds = 5});
  }
  HttpResponse Post(const std::string& path, const std::string& body) {
    return HttpClient::Fetch({.method = "POST",
                              .url = server_->url() + path,
                              .body = body,
                              .contentType = "application/json",
                              .timeoutSeconds = 5});
  }
  // For calls that should succeed. A bad status is recorded as a failure with the server's
  // message. Parsing runs with exceptions off, so a broken body yields a discarded value instead
  // of a throw.
  json PostJson(const std::string& path, const json& body) {
    HttpResponse r = Post(path, body.dump());
    EXPECT_TRUE(r.ok()) << path << ": " << r.error << " " << r.body;
    return json::parse(r.body, nullptr, false);
  }
  json GetJson(const std::string& path) {
    HttpResponse r = Get(path);
    EXPECT_TRUE(r.ok()) << path << ": " << r.error << " " << r.body;
    return json::parse(r.body, nullptr, false);
  }

  fs::path dataDir_;
  std::unique_ptr<ServicesServer> server_;
};

TEST_F(ServicesServerTest, RemoteValuesAreTypedTextWithAFetchTime) {
  json c = GetJson("/v1/config");
  EXPECT_TRUE(c["fetchTime"].is_string());
  EXPECT_EQ(c["values"]["LevelWinAd"], (json{{"type", "Bool"}, {"value", "true"}}));
  // The leading space is expected: list values reach the client exactly as configured, not
  // trimmed.
  EXPECT_EQ(c["values"]["LevelWinAdExclude"]["value"], " 4, 7");
  EXPECT_EQ(c["values"]["Coins"]["value"], "250");
  EXPECT_EQ(c["values"]["Ratio"]["value"], "0.5");
  // A switch over the control endpoint changes the next answer.
  PostJson("/v1/control/remote-config",
           {{"key", "LevelWinAd"}, {"type", "Bool"}, {"value", false}});
  // The control call sent a JSON false, yet the value comes back as the text "false", like the
  // values above.
  EXPECT_EQ(GetJson("/v1/config")["values"]["LevelWinAd"]["value"], "false");
}

TEST_F(ServicesServerTest, EventBatchesAreAppendedInArrivalOrder) {
  // The brace depth matters: nlohmann::json turns a list of string-keyed pairs into an object and
  // other lists into arrays. Here "events" becomes an array of two objects.
  PostJson("/v1/analytics/events",
           {{"events", {{{"name", "level_1_started"}}, {{"name", "level_1_win"}}}}});
  PostJson("/v1/analytics/events",
           {{"events", {{{"name", "screen_view"}, {"params", {{"screen_name", "Menu"}}}}}}});
  // A batch with one bad event is refused whole.
  EXPECT_EQ(
      Post("/v1/analytics/events", R"({"events":[{"name":"ok"},{"name":"bad name"}]})").status,
      400);

  // The log holds one JSON object per line. The name "ok" from the refused batch must be absent,
  // which shows that a batch is checked in full before anything is appended.
  std::ifstream in(dataDir_ / "events.jsonl");
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) names.push_back(json::parse(line)["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"level_1_started", "level_1_win", "screen_view"}));
  EXPECT_EQ(server_->Received("events").back()["params"]["screen_name"], "Menu");
  // The file, the server's own record and the control endpoint must agree on three events.
  EXPECT_EQ(GetJson("/v1/control/received?log=events")["records"].size(), 3u);
}

TEST_F(ServicesServerTest, AdFillsFollowNetworkFormatAndUnit) {
  json filled =
      PostJson("/v1/ads/request", {{"network", "A"}, {"format", "rewarded"}, {"unit", "u1"}});
  EXPECT_EQ(filled["filled"], true);
  EXPECT_EQ(filled["adSource"], "Lantern Ads");
  EXPECT_DOUBLE_EQ(filled["value"].get<double>(), 0.0123);
  EXPECT_EQ(filled["currency"], "USD");
  EXPECT_TRUE(filled["adId"].is_string());

  json refused = PostJson("/v1/ads/request",
                          {{"network", "A"}, {"format", "rewarded"}, {"unit", "empty-unit"}});
  // Compares the whole object, so a refusal may carry no extra field such as an adId or a value.
  EXPECT_EQ(refused, (json{{"filled", false}, {"reason", "no inventory"}}));
  // Formats with no entry fill with the defaults.
  EXPECT_EQ(PostJson("/v1/ads/request", {{"network", "C"}, {"format", "interstitial"}})["adSource"],
            "Network C");
  // A fill configured as malformed answers garbage; unknown networks are refused.
  HttpResponse garbage = Post("/v1/ads/request", R"({"network":"A","format":"banner","unit":"x"})");
  // The malformed fill still has status 200, so a client can detect it only by parsing the body.
  EXPECT_EQ(garbage.status, 200);
  EXPECT_TRUE(json::parse(garbage.body, nullptr, false).is_discarded());
  EXPECT_EQ(Post("/v1/ads/request", R"({"network":"D","format":"banner"})").status, 400);
}

TEST_F(ServicesServerTest, ConsentAnswerIsStoredAndReported) {
  json before = GetJson("/v1/consent");
  EXPECT_EQ(before["required"], true);
  EXPECT_EQ(before["status"], "required");
  EXPECT_EQ(before["form"]["accept"], "Yes");
  EXPECT_EQ(Post("/v1/consent", R"({"answer":"maybe"})").status, 400);
  PostJson("/v1/consent", {{"answer", "decline"}});
  json after = GetJson("/v1/consent");
  EXPECT_EQ(after["status"], "obtained");
  EXPECT_EQ(after["answer"], "decline");
  // A restarted server remembers it.
  std::string error;
  auto config = ServicesServer::LoadConfig(kFixtures / "server.json", error);
  // The first server is still running on the same folder, so the answer must already be on disk
  // and not wait for a shutdown.
  ServicesServer again(*config, {.dataDir = dataDir_});
  ASSERT_GT(again.Start(), 0);
  auto r = HttpClient::Fetch({.url = again.url() + "/v1/consent"});
  EXPECT_EQ(json::parse(r.body)["answer"], "decline");
}

TEST_F(ServicesServerTest, GamesReviewRewardsAndAttribution) {
  json games = GetJson("/v1/games")["moreGameElementsData"];
  // An ASSERT, because games[0] is read next and must exist.
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0]["name"], "Bowling Lanes");
  EXPECT_EQ(games[0]["published"], true);
  auto icon = eng::net::Base64Decode(games[0]["icon"].get<std::string>());
  ASSERT_TRUE(icon);
  // A PNG begins with a non-text byte followed by the letters PNG, hence index 1.
  EXPECT_EQ((*icon)[1], 'P');  // a PNG

  json review = PostJson("/v1/review/request", json::object());
  ASSERT_EQ(review["ok"], true);
  // Launching takes the reviewInfo that the request handed out, so the two calls must come in this
  // order.
  EXPECT_EQ(PostJson("/v1/review/launch", {{"reviewInfo", review["reviewInfo"]}})["ok"], true);

  EXPECT_EQ(GetJson("/v1/timed-rewards")["rewards"][0]["amount"], 50);
  EXPECT_EQ(PostJson("/v1/timed-rewards/claim", {{"index", 0}})["reward"]["amount"], 50);
  EXPECT_EQ(Post("/v1/timed-rewards/claim", R"({"index":3})").status, 400);

  PostJson("/v1/attribution/init", {{"appKey", "key"}, {"testMode", true}});
  PostJson("/v1/attribution/ad_revenue", {{"adPlatform", "Lantern Ads"},
                                          {"mediationPlatform", "network_a"},
                                          {"adId", "unit"},
                                          {"ecpm", 12.3},
                                          {"currency", "USD"}});
  EXPECT_TRUE(fs::exists(dataDir_ / "attribution.jsonl"));
  // Exact comparison works here because nlohmann::json writes doubles with enough digits to read
  // back the same value.
  EXPECT_EQ(server_->Received("ad_revenue").at(0)["ecpm"], 12.3);
}

TEST_F(ServicesServerTest, AnswersCanFailBeSlowOrBeMalformed) {
  server_->SetAnswer("config", {.mode = Answer::Mode::Fail, .status = 503});
  EXPECT_EQ(Get("/v1/config").status, 503);
  // Replaces the earlier answer instead of adding to it: the 503 is gone and only the body is
  // broken.
  server_->SetAnswer("config", {.mode = Answer::Mode::Malformed});
  HttpResponse m = Get("/v1/config");
  EXPECT_TRUE(m.ok());
  EXPECT_TRUE(json::parse(m.body, nullptr, false).is_discarded());
  // Slow past the client's time-out: the client gives up.
  server_->SetAnswer("ping", {.delayMs = 700});
  // The server waits 700 ms against a 200 ms limit, a margin wide enough for a busy machine.
  EXPECT_FALSE(HttpClient::Fetch({.url = server_->url() + "/v1/ping", .timeoutSeconds = 0.2}).ok());
  // Over HTTP as well.
  PostJson("/v1/control/answer", {{"endpoint", "ping"}, {"mode", "normal"}});
  EXPECT_TRUE(Get("/v1/ping").ok());
  EXPECT_EQ(Post("/v1/control/answer", R"({"endpoint":"nope"})").status, 400);
}

TEST_F(ServicesServerTest, BadRequestsAreRefusedAndTheServerStaysUp) {
  EXPECT_EQ(Post("/v1/analytics/events", "{not json").status, 400);
  EXPECT_EQ(Post("/v1/analytics/events", "[1,2]").status, 400);
  // 8000 spaces are not valid JSON either, so expecting 413 and not 400 shows that size is judged
  // before the body is parsed.
  EXPECT_EQ(Post("/v1/analytics/events", std::string(8000, ' ')).status, 413);
  EXPECT_EQ(Get("/v1/nothing-here").status, 404);
  EXPECT_EQ(Post("/v1/attribution/ad_revenue", R"({"adPlatform":1})").status, 400);
  // Asked last, to show that the refusals above did not stop the server.
  EXPECT_TRUE(Get("/v1/ping").ok());
}

// Sends each of the 15 bodies to each of the 7 endpoints, 105 requests in all. A body aimed at one
// endpoint's field serves the others as a request with that field missing.
TEST_F(ServicesServerTest, EveryEndpointTurnsAwayGarbageWithAClientError) {
  const std::vector<std::string> endpoints = {
      "/v1/analytics/events", "/v1/attribution/init", "/v1/attribution/ad_revenue",
      "/v1/consent",          "/v1/review/launch",    "/v1/timed-rewards/claim",
      "/v1/ads/request"};
  // 1e300 is a valid JSON number too large for an integer type, so it tests the conversion of the
  // index. The last body begins with a zero byte and needs its explicit length of 3; built from a
  // plain literal, the string would be empty.
  const std::vector<std::string> bodies = {
      "",
      "null",
      "\"text\"",
      "[]",
      "{\"events\": {}}",
      "{\"events\": [null]}",
      R"({"events": [{"name": 5}]})",
      R"({"events": [{"name": "a", "params": {"k": {"deep": 1}}}]})",
      R"({"appKey": 5})",
      R"({"answer": null})",
      R"({"reviewInfo": []})",
      R"({"index": "0"})",
      R"({"index": 1e300})",
      R"({"network": "A", "format": 7})",
      std::string("\x00\xff{", 3)};
  for (const std::string& path : endpoints)
    for (const std::string& body : bodies) {
      const HttpResponse r = Post(path, body);
      EXPECT_GE(r.status, 400) << path << " " << body;
      // A 5xx would mean the bad body got past the checks and failed inside the handler.
      EXPECT_LT(r.status, 500) << path << " " << body;
    }
  EXPECT_TRUE(Get("/v1/ping").ok());
}

// Each case pairs a configuration with a fragment its error must contain, usually the path or the
// rule broken. Matching fragments leaves the rest of the wording free to change.
TEST(ServicesConfig, BadConfigurationsAreRefusedWithTheReason) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"([])", "must be an object"},
      {R"({"remoteConfg": {}})", "unknown section \"remoteConfg\""},
      {R"({"remoteConfig": {"values": {"K": {"type": "Bool", "value": "yes"}}}})",
       "remoteConfig.values.K"},
      {R"({"remoteConfig": {"values": {"K": {"type": "Long", "value": 1.5}}}})", "whole number"},
      {R"({"remoteConfig": {"values": {"K": {"type": "Colour", "value": "red"}}}})",
       "unknown type"},
      {R"({"games": [{"name": "x"}]})", "games[0]"},
      {R"({"games": [{"name": "x", "url": "https://a", "icon": "missing.png"}]})",
       "cannot read icon"},
      {R"({"ads": {"D": {}}})", "unknown network"},
      {R"({"ads": {"A": {"video": {}}}})", "unknown format"},
      {R"({"ads": {"A": {"banner": {"value": "cheap"}}}})", "ads.A.banner.value"},
      {R"({"answers": {"config": {"mode": "explode"}}})", "unknown answer mode"},
      {R"({"answers": {"config": {"mode": "fail", "status": 200}}})", "400 to 599"},
      {R"({"answers": {"nowhere": {}}})", "unknown endpoint"},
  };
  for (const auto& [text, expected] : cases) {
    // The texts must be well-formed JSON, since this parse throws otherwise. Only their content is
    // wrong.
    json config = json::parse(text);
    std::string error;
    EXPECT_FALSE(ServicesServer::CheckConfig(config, kFixtures, error)) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << text << " -> " << error;
  }
  std::string error;
  // An unreadable file is reported through the same error string, with an empty result and no
  // exception.
  EXPECT_FALSE(ServicesServer::LoadConfig(kFixtures / "absent.json", error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
}

// Holds the shipped configuration to the same rules, so a stricter check that would refuse it
// fails here first.
TEST(ServicesConfig, TheShippedExampleLoads) {
  std::string error;
  EXPECT_TRUE(
      ServicesServer::LoadConfig(fs::path(MG_SOURCE_DIR) / "assets/services/services.json", error))
      << error;
}

}  // namespace
}  // namespace services
