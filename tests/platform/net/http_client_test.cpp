/*
 * Drives HttpClient against a real HTTP server that each HttpClientTest case starts on a loopback
 * port and stops again afterwards. The asynchronous cases queue requests with callbacks, wait
 * until nothing is pending, and then let DispatchCompleted or an engine tick run the callbacks on
 * the test's own thread. The failure cases call the blocking Fetch instead and look at the
 * returned error text. Handlers run on server threads, so the flag shared with the slow page is
 * atomic. The address check at the end needs no server.
 */
#include "platform/net/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/reset_hooks.h"

namespace eng::net {
namespace {

using namespace std::chrono_literals;

// A loopback server with an echo, a slow page, a large page and a 500.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Up to 300 naps of 10 ms make this page take about 3 s. Checking release_ on each round
      // lets TearDown end it early, so stopping the server does not have to wait out the full
      // delay.
      for (int i = 0; i < 300 && !release_; ++i) std::this_thread::sleep_for(10ms);
      res.set_content("late", "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(100000, 'x'), "text/plain");
    });
    server_.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("{\"error\":\"down\"}", "application/json");
    });
    // The system picks a free port, so runs side by side do not collide. Binding before the thread
    // starts means port_ is final before Url or the listening thread can use it.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    // Listening blocks, hence the extra thread. The wait below keeps a test from sending requests,
    // or TearDown from calling stop, before the server is running.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  void TearDown() override {
    // The order matters: release a sleeping handler first, then stop the listener, then join the
    // thread that was inside it.
    release_ = true;
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Waits (bounded) until the client has handed back every finished request.
  static void Drain(HttpClient& client) {
    // Gives up after 1000 naps of 5 ms, about 5 s, so a stuck request fails the expectations that
    // follow instead of hanging the run.
    for (int i = 0; i < 1000 && client.pending() > 0; ++i) std::this_thread::sleep_for(5ms);
    client.DispatchCompleted();
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> release_{false};
};

TEST_F(HttpClientTest, GetAndPostJsonComeBackOnTheDispatchingThread) {
  HttpClient client(2);
  std::vector<std::string> bodies;
  const auto caller = std::this_thread::get_id();
  bool sameThread = true;
  // The callbacks write to locals without a lock, which works only because they run on this
  // thread, inside Drain.
  client.Get(Url("/text"), [&](const HttpResponse& r) {
    sameThread &= std::this_thread::get_id() == caller;
    EXPECT_TRUE(r.ok()) << r.error;
    bodies.push_back(r.body);
  });
  client.PostJson(Url("/echo"), R"({"a":1})", [&](const HttpResponse& r) {
    sameThread &= std::this_thread::get_id() == caller;
    EXPECT_EQ(r.status, 200);
    bodies.push_back(r.body);
  });
  Drain(client);
  // The two requests may finish in either order, so the bodies are sorted before they are
  // compared.
  std::sort(bodies.begin(), bodies.end());
  EXPECT_EQ(bodies, (std::vector<std::string>{"application/json|{\"a\":1}", "hello"}));
  EXPECT_TRUE(sameThread);
}

TEST_F(HttpClientTest, FailuresSayWhy) {
  struct Case {
    HttpRequest request;
    std::string errorContains;
  };
  // The limit of 0.2 s is far below the 3 s the page needs, and the 1000 bytes allowed below are
  // far fewer than the 100000 that /big sends.
  HttpRequest slow{.url = Url("/slow"), .timeoutSeconds = 0.2};
  HttpRequest big{.url = Url("/big"), .maxResponseBytes = 1000};
  HttpRequest refused{.url = "http://127.0.0.1:1/nothing"};
  const std::vector<Case> cases = {
      {slow, "timed out"},
      {big, "larger than 1000"},
      {HttpRequest{.url = Url("/broken")}, "HTTP 500"},
      {refused, ""},
      {HttpRequest{.url = "file:///etc/passwd"}, "not an http or https address"},
      {HttpRequest{.url = "ftp://127.0.0.1/x"}, "not an http or https address"},
      {HttpRequest{.method = "DELETE", .url = Url("/text")}, "unsupported method"},
  };
  for (const Case& c : cases) {
    const HttpResponse r = HttpClient::Fetch(c.request);
    EXPECT_FALSE(r.ok()) << c.request.url;
    EXPECT_FALSE(r.error.empty()) << c.request.url;
    EXPECT_NE(r.error.find(c.errorContains), std::string::npos) << r.error;
  }
  // The body of an error answer is kept for the log.
  EXPECT_EQ(HttpClient::Fetch({.url = Url("/broken")}).body, "{\"error\":\"down\"}");
}

TEST_F(HttpClientTest, ACancelledRequestNeverCallsBackAndStopsWaiting) {
  HttpClient client(1);
  bool called = false;
  const auto started = std::chrono::steady_clock::now();
  RequestHandle h = client.Get(
      Url("/slow"), [&](const HttpResponse&) { called = true; }, 30);
  // Gives the transfer time to start, so that Cancel is meant to hit a running request and not
  // just a queued one.
  std::this_thread::sleep_for(50ms);
  h.Cancel();
  Drain(client);
  EXPECT_FALSE(called);
  EXPECT_TRUE(h.done());
  // The transfer was aborted, not waited out (the page answers only after 3 s).
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2500ms);
}

TEST_F(HttpClientTest, CancelAllDropsQueuedRequests) {
  HttpClient client(1);
  int calls = 0;
  for (int i = 0; i < 3; ++i)
    client.Get(
        Url("/slow"), [&](const HttpResponse&) { ++calls; }, 30);
  client.CancelAll();
  // Checked without a Drain: the count must be zero as soon as CancelAll returns, although the
  // slow page has had no time to answer.
  EXPECT_EQ(client.pending(), 0);
  client.DispatchCompleted();
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, ResultsArriveThroughTheEnginesMainThreadQueue) {
  ResetHooks::ResetAll();
  Engine engine;
  engine.Tick(1.f / 60);  // attaches the shared client to this engine
  std::string body;
  HttpClient::Shared().Get(Url("/text"), [&](const HttpResponse& r) { body = r.body; });
  // The callback runs inside Tick, so body is only touched on this thread. The loop ends as soon
  // as the text arrives, or after 500 rounds.
  for (int i = 0; i < 500 && body.empty(); ++i) {
    std::this_thread::sleep_for(2ms);
    engine.Tick(1.f / 60);
  }
  EXPECT_EQ(body, "hello");
}

TEST(WebAddress, OnlyHttpAndHttpsWithAHost) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"http://127.0.0.1:8080/v1", true},
      {"https://example.invalid/a?b=c", true},
      {"HTTPS://HOST/", true},
      {"http://", false},
      {"http:///path", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=x", false},
      {"http://host/a b", false},
      {"http://host/\n", false},
      {"", false},
  };
  for (const auto& [url, ok] : cases) EXPECT_EQ(IsWebAddress(url), ok) << url;
}

}  // namespace
}  // namespace eng::net
