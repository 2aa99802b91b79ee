/*
 * Runs an HTTP server on the loopback interface that answers requests for remote config,
 * analytics, attribution, consent, reviews, timed rewards and ads from one JSON configuration.
 * LoadConfig and CheckConfig validate that configuration, and the constructor unpacks it into Impl
 * and registers the routes. A request to a service endpoint first passes Shape, which may delay it
 * or answer it with a failure, and then its handler, which replies from Impl and may log through
 * Record. Handlers can run on several threads, so they share Impl's state under its mutex. Start
 * or Serve must bind a port before url() is useful, and Stop ends listening.
 */
#include "services_server.h"

#include <httplib.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ad_routes.h"
#include "platform/net/base64.h"

namespace services {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The event handler's error texts spell out 500 and 25 as literals, so a change to either limit
// needs a change there too. Sizes of text are counted in bytes, so a character outside ASCII uses
// up more than one.
constexpr size_t kMaxEventsPerBatch = 500;
constexpr size_t kMaxParamsPerEvent = 25;
constexpr size_t kMaxNameLength = 40;
constexpr size_t kMaxTextLength = 256;
constexpr size_t kMaxIconBytes = 512 * 1024;

std::string NowIso() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  // gmtime_r fills a local tm where gmtime would share a static one, which matters because
  // handlers on different threads call this. The result is 20 characters plus the terminator,
  // within the 32-byte buffer.
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool IsEventName(const std::string& s) {
  if (s.empty() || s.size() > kMaxNameLength) return false;
  // The unsigned char keeps bytes above 127 from reaching std::isalnum as negative values, which
  // would be undefined behaviour.
  for (unsigned char c : s)
    if (!(std::isalnum(c) || c == '_')) return false;
  return true;
}

bool IsShortText(const json& j, size_t max = kMaxTextLength) {
  return j.is_string() && j.get_ref<const std::string&>().size() <= max;
}

// Remote values are kept as text with their type, as the game reads them.
bool RemoteValueText(const json& entry, std::string& type, std::string& text, std::string& error) {
  // Members other than "type" and "value" are ignored, which lets the control route pass its whole
  // request body, "key" included. Both members must be known to exist before the lookups below,
  // since operator[] on a const object requires the key.
  if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) {
    error = "needs \"type\" and \"value\"";
    return false;
  }
  if (!entry["type"].is_string()) {
    error = "\"type\" must be text";
    return false;
  }
  type = entry["type"].get<std::string>();
  const json& v = entry["value"];
  if (type == "String") {
    // The comma expression stores the message and then yields false, a pattern used for refusals
    // throughout the checks.
    if (!v.is_string()) return error = "a String value must be text", false;
    text = v.get<std::string>();
  } else if (type == "Bool") {
    if (v.is_boolean())
      text = v.get<bool>() ? "true" : "false";
    else if (v.is_string() && (v == "true" || v == "false"))
      text = v.get<std::string>();
    else
      return error = "a Bool value must be true or false", false;
  } else if (type == "Long") {
    // A number written as 5.0 is parsed as floating point and refused here, while 5 becomes the
    // text "5".
    if (v.is_number_integer())
      text = std::to_string(v.get<int64_t>());
    else
      return error = "a Long value must be a whole number", false;
  } else if (type == "Double") {
    if (!v.is_number() || !std::isfinite(v.get<double>()))
      return error = "a Double value must be a number", false;
    // Seventeen significant digits are enough for a double to survive the trip through text
    // unchanged. The price is output such as 0.10000000000000001 for 0.1, while 0.5 stays "0.5".
    std::ostringstream s;
    s.precision(17);
    s << v.get<double>();
    text = s.str();
  } else {
    error = "unknown type '" + type + "' (String, Bool, Long, Double)";
    return false;
  }
  if (text.size() > 4096) return error = "value longer than 4096 characters", false;
  return true;
}

// Checks one ad fill, either a format's own or one of its per-unit overrides. The members are
// optional and a missing one passes, because the ads handler supplies defaults. On failure the
// error begins with where, for example "ads.A.banner.value must be a number".
bool CheckFill(const json& fill, const std::string& where, std::string& error) {
  if (!fill.is_object()) return error = where + " must be an object", false;
  if (fill.contains("filled") && !fill["filled"].is_boolean())
    return error = where + ".filled must be true or false", false;
  if (fill.contains("value") && !fill["value"].is_number())
    return error = where + ".value must be a number", false;
  for (const char* k : {"adSource", "currency", "precision", "reason"})
    if (fill.contains(k) && !IsShortText(fill[k]))
      return error = where + "." + k + " must be text", false;
  if (fill.contains("answer")) {
    std::string e;
    if (!ParseAnswer(fill["answer"], e)) return error = where + ".answer: " + e, false;
  }
  return CheckAdFillExtras(fill, where, error);
}

// The configuration check and the ads handler both test against these lists, so a name added here
// is accepted in both places. The handler's error text names the networks literally and has to be
// kept in step.
const std::vector<std::string> kNetworks = {"A", "B", "C"};
const std::vector<std::string> kFormats = {"banner", "interstitial", "rewarded",
                                           "rewarded_interstitial", "app_open"};

bool Contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

// Turns an answer description into an Answer, or returns nullopt with error set. A missing "mode"
// means normal, and a missing "status" or "delayMs" keeps the default from Answer. For example
// {"mode": "fail", "status": 503, "delayMs": 2000} makes Shape wait two seconds and then reply
// 503. Unknown members are ignored, so the control route can parse a body that also holds
// "endpoint".
std::optional<Answer> ParseAnswer(const json& j, std::string& error) {
  if (!j.is_object()) {
    error = "an answer must be an object";
    return std::nullopt;
  }
  Answer a;
  const std::string mode = j.value("mode", std::string("normal"));
  if (mode == "normal")
    a.mode = Answer::Mode::Normal;
  else if (mode == "fail")
    a.mode = Answer::Mode::Fail;
  else if (mode == "malformed")
    a.mode = Answer::Mode::Malformed;
  else {
    error = "unknown answer mode '" + mode + "' (normal, fail, malformed)";
    return std::nullopt;
  }
  if (j.contains("status")) {
    // The type test comes first so that the range comparisons see a whole number; 400 and 599
    // themselves are accepted.
    if (!j["status"].is_number_integer() || j["status"] < 400 || j["status"] > 599) {
      error = "an answer's status must be a whole number from 400 to 599";
      return std::nullopt;
    }
    a.status = j["status"];
  }
  if (j.contains("delayMs")) {
    if (!j["delayMs"].is_number_integer() || j["delayMs"] < 0 || j["delayMs"] > 60000) {
      error = "an answer's delayMs must be a whole number from 0 to 60000";
      return std::nullopt;
    }
    a.delayMs = j["delayMs"];
  }
  return a;
}

// These names link three places: the keys of the "answers" section, the "endpoint" of the control
// route, and the names the routes pass to AnswerOf. A route whose name is absent here still works,
// but its answer can be set neither by a checked configuration nor over HTTP.
const std::vector<std::string>& ServicesServer::EndpointNames() {
  static const std::vector<std::string> names = {"ping",
                                                 "config",
                                                 "analytics.status",
                                                 "analytics.events",
                                                 "attribution.init",
                                                 "attribution.revenue",
                                                 "games",
                                                 "consent.get",
                                                 "consent.post",
                                                 "review.request",
                                                 "review.launch",
                                                 "timedRewards",
                                                 "timedRewards.claim",
                                                 "ads.request"};
  return names;
}

std::optional<json> ServicesServer::LoadConfig(const fs::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  // With exceptions turned off, bad JSON comes back as a discarded value, which is tested next.
  json config = json::parse(in, nullptr, false);
  if (config.is_discarded()) {
    error = file.string() + " is not valid JSON";
    return std::nullopt;
  }
  std::string why;
  if (!CheckConfig(config, file.parent_path(), why)) {
    error = file.string() + ": " + why;
    return std::nullopt;
  }
  return config;
}

// Validates the configuration in place and stops at the first problem. It also changes config: a
// game's "icon" file name is replaced by the file's contents as "iconBase64", with the name
// resolved against baseDir. After a failure, games earlier in the list may already have been
// converted. A configuration that has passed can be checked again, since "iconBase64" is accepted
// as input.
bool ServicesServer::CheckConfig(json& config, const fs::path& baseDir, std::string& error) {
  if (!config.is_object()) return error = "the configuration must be an object", false;
  static const std::vector<std::string> sections = {"remoteConfig", "analytics", "attribution",
                                                    "games",        "consent",   "review",
                                                    "timedRewards", "ads",       "answers"};
  // Refusing unknown sections makes a misspelled one show up as an error instead of being silently
  // ignored.
  for (auto& [k, v] : config.items())
    if (!Contains(sections, k)) return error = "unknown section \"" + k + "\"", false;

  if (config.contains("remoteConfig")) {
    const json& rc = config["remoteConfig"];
    if (!rc.is_object() || (rc.contains("values") && !rc["values"].is_object()))
      return error = "remoteConfig.values must be an object", false;
    // The named copy keeps the object alive for the whole loop; items() holds a reference and
    // would dangle on a temporary.
    const json values = rc.value("values", json::object());
    for (auto& [key, entry] : values.items()) {
      std::string type, text, why;
      if (key.empty() || key.size() > kMaxTextLength) return error = "remote key too long", false;
      if (!RemoteValueText(entry, type, text, why))
        return error = "remoteConfig.values." + key + ": " + why, false;
    }
  }
  if (config.contains("analytics")) {
    const json& a = config["analytics"];
    if (!a.is_object() || (a.contains("status") && !IsShortText(a["status"])))
      return error = "analytics.status must be text", false;
  }
  if (config.contains("attribution") && !config["attribution"].is_object())
    return error = "attribution must be an object", false;
  if (config.contains("games")) {
    json& games = config["games"];
    if (!games.is_array()) return error = "games must be a list", false;
    for (size_t i = 0; i < games.size(); ++i) {
      json& g = games[i];
      const std::string where = "games[" + std::to_string(i) + "]";
      // The games handler later reads "name" and "url" by direct lookup, so a missing one has to
      // be refused here. value() with a null default makes a missing member fail the text test.
      if (!g.is_object() || !IsShortText(g.value("name", json())) ||
          !IsShortText(g.value("url", json()), 2048))
        return error = where + " needs a \"name\" and a \"url\"", false;
      if (g.contains("icon")) {
        if (!g["icon"].is_string()) return error = where + ".icon must be a file name", false;
        const fs::path icon = baseDir / g["icon"].get<std::string>();
        std::ifstream in(icon, std::ios::binary);
        if (!in) return error = where + ": cannot read icon " + icon.string(), false;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() > kMaxIconBytes) return error = where + ": icon file too large", false;
        g["iconBase64"] = eng::net::Base64Encode(bytes);
        // Dropping "icon" leaves a single form for the games handler, which looks at "iconBase64".
        // If a game has both members, the file's contents win.
        g.erase("icon");
      } else if (g.contains("iconBase64") && !g["iconBase64"].is_string()) {
        return error = where + ".iconBase64 must be text", false;
      }
      if (g.contains("published") && !g["published"].is_boolean())
        return error = where + ".published must be true or false", false;
    }
  }
  if (config.contains("consent")) {
    const json& c = config["consent"];
    if (!c.is_object()) return error = "consent must be an object", false;
    if (c.contains("required") && !c["required"].is_boolean())
      return error = "consent.required must be true or false", false;
    if (c.contains("form")) {
      if (!c["form"].is_object()) return error = "consent.form must be an object", false;
      for (const char* k : {"title", "text", "accept", "decline"})
        if (c["form"].contains(k) && !IsShortText(c["form"][k], 4096))
          return error = std::string("consent.form.") + k + " must be text", false;
    }
  }
  if (config.contains("review")) {
    const json& r = config["review"];
    if (!r.is_object()) return error = "review must be an object", false;
    // The review handlers react to the presence of these members, so even an error code of 0 turns
    // a call into a failure.
    for (const char* k : {"requestError", "launchError"})
      if (r.contains(k) && !r[k].is_number_integer())
        return error = std::string("review.") + k + " must be a whole number", false;
  }
  if (config.contains("timedRewards")) {
    const json& t = config["timedRewards"];
    if (!t.is_array()) return error = "timedRewards must be a list", false;
    // Both timed reward handlers look these members up directly on const objects, which requires
    // them to exist.
    for (const json& r : t)
      if (!r.is_object() || !IsShortText(r.value("unit", json())) ||
          !r.value("amount", json()).is_number_integer() ||
          !r.value("intervalSeconds", json()).is_number_integer())
        return error = "each timed reward needs \"unit\", \"amount\" and \"intervalSeconds\"",
               false;
  }
  if (config.contains("ads")) {
    const json& ads = config["ads"];
    if (!ads.is_object()) return error = "ads must be an object", false;
    // The nesting is network, then format, then fill, with optional "units" inside the fill. An
    // override under "units" has the shape of a fill and goes through the same check.
    for (auto& [net, formats] : ads.items()) {
      if (!Contains(kNetworks, net)) return error = "ads: unknown network \"" + net + "\"", false;
      if (!formats.is_object()) return error = "ads." + net + " must be an object", false;
      for (auto& [fmt, fill] : formats.items()) {
        if (!Contains(kFormats, fmt))
          return error = "ads." + net + ": unknown format \"" + fmt + "\"", false;
        const std::string where = "ads." + net + "." + fmt;
        if (!CheckFill(fill, where, error)) return false;
        if (fill.contains("units")) {
          if (!fill["units"].is_object()) return error = where + ".units must be an object", false;
          for (auto& [unit, u] : fill["units"].items())
            if (!CheckFill(u, where + ".units." + unit, error)) return false;
        }
      }
    }
  }
  if (config.contains("answers")) {
    const json& answers = config["answers"];
    if (!answers.is_object()) return error = "answers must be an object", false;
    for (auto& [endpoint, a] : answers.items()) {
      if (!Contains(EndpointNames(), endpoint))
        return error = "answers: unknown endpoint \"" + endpoint + "\"", false;
      std::string why;
      if (!ParseAnswer(a, why)) return error = "answers." + endpoint + ": " + why, false;
    }
  }
  return true;
}

// State shared by the handlers, the setters and Received. The mutex guards it, and neither Record
// nor AnswerOf takes the lock, so callers must hold it. The answers and remote maps start as
// copies from config and are what later changes act on; config itself stays as constructed.
struct ServicesServer::Impl {
  mutable std::mutex mutex;
  json config;
  ServerOptions options;
  std::map<std::string, Answer> answers;
  std::map<std::string, std::pair<std::string, std::string>> remote;  // key -> type, text
  std::map<std::string, std::vector<json>> received;
  std::string consentAnswer;  // "", "accept" or "decline"
  // One counter serves all logs, so "seq" gives the order of records across them. It starts again
  // from 1 with a new server, while the .jsonl files are appended to, so numbers can repeat within
  // a file.
  int64_t sequence = 0;
  int64_t reviewTokens = 0;

  Impl(json c, ServerOptions o) : config(std::move(c)), options(std::move(o)) {
    const json configured = config.value("answers", json::object());
    for (auto& [endpoint, a] : configured.items()) {
      std::string e;
      // Entries that do not parse are skipped without a message; reporting them is the job of
      // CheckConfig, which should run before construction.
      if (auto parsed = ParseAnswer(a, e)) answers[endpoint] = *parsed;
    }
    const json values =
        config.value("remoteConfig", json::object()).value("values", json::object());
    for (auto& [key, entry] : values.items()) {
      std::string type, text, e;
      if (RemoteValueText(entry, type, text, e)) remote[key] = {type, text};
    }
    if (!options.dataDir.empty()) {
      std::error_code ec;
      // The error_code overload reports a failure through ec instead of throwing out of the
      // constructor.
      fs::create_directories(options.dataDir, ec);
      // The stored consent answer survives restarts of the server.
      std::ifstream in(options.dataDir / "consent.json");
      // A missing or damaged file gives a discarded value, which is not an object, so
      // consentAnswer stays empty and the game counts as not yet asked.
      json stored = json::parse(in, nullptr, false);
      if (stored.is_object() && stored.value("answer", json()).is_string())
        consentAnswer = stored["answer"].get<std::string>();
    }
  }

  // Appends one record to its log in memory and to <dataDir>/<log>.jsonl, in
  // arrival order. Called with the mutex held.
  void Record(const std::string& log, json record) {
    // Both members are set before the record is written, so the file line and the copy in memory
    // agree. They overwrite members of the same name sent by a client, which can occur because
    // some handlers log the request body as it came.
    record["seq"] = ++sequence;
    record["received"] = NowIso();
    if (!options.dataDir.empty()) {
      std::ofstream out(options.dataDir / (log + ".jsonl"), std::ios::app);
      out << record.dump() << '\n';
    }
    // The move has to come last, since it leaves record without the content that dump() needs
    // above.
    received[log].push_back(std::move(record));
  }

  Answer AnswerOf(const std::string& endpoint) const {
    auto it = answers.find(endpoint);
    return it == answers.end() ? Answer{} : it->second;
  }
};

namespace {

void Reply(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& why) {
  Reply(res, status, json{{"error", why}});
}

// Applies an endpoint's configured answer: waits, then either lets the handler
// answer normally (true) or answers with a failure or garbage itself (false).
bool Shape(const Answer& a, httplib::Response& res) {
  // The wait happens on the thread serving the request and can last up to a minute for a parsed
  // answer. Callers must have released Impl's mutex, or the delay would hold up the other
  // endpoints as well.
  if (a.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(a.delayMs));
  switch (a.mode) {
    case Answer::Mode::Normal:
      return true;
    case Answer::Mode::Fail:
      Refuse(res, a.status, "configured to fail");
      return false;
    case Answer::Mode::Malformed:
      // The status says success while the JSON is cut off, so the client's parser has to cope with
      // the failure rather than its status check.
      res.status = 200;
      res.set_content("{\"values\": [truncated", "application/json");
      return false;
  }
  return true;
}

// The request's JSON body, or nullopt after answering 400.
std::optional<json> Body(const httplib::Request& req, httplib::Response& res) {
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    Refuse(res, 400, "the body must be a JSON object");
    return std::nullopt;
  }
  return body;
}

// Picks the fill for one request; networks or formats that are not configured give an empty
// object, which the handler treats as filled with default values.
json FillFor(const json& ads, const std::string& network, const std::string& format,
             const std::string& unit) {
  const json formats = ads.value(network, json::object());
  json fill = formats.value(format, json::object());
  const json units = fill.value("units", json::object());
  // A unit's entry replaces the format's fill as a whole and inherits nothing from it. With
  // {"value": 0.002, "units": {"top": {"filled": true}}}, unit "top" loses the 0.002 and gets the
  // handler's default value.
  if (units.contains(unit)) fill = units[unit];
  fill.erase("units");
  return fill;
}

}  // namespace

// Expects a configuration that has passed CheckConfig, since several handlers rely on its members
// being present. The routes capture this, so the object must outlive any request being served,
// which the destructor ensures by stopping the server first.
ServicesServer::ServicesServer(json config, ServerOptions options)
    : impl_(std::make_unique<Impl>(std::move(config), std::move(options))),
      http_(std::make_unique<httplib::Server>()) {
  Impl& s = *impl_;
  httplib::Server& http = *http_;
  http.set_payload_max_length(s.options.maxBodyBytes);
  http.set_read_timeout(5, 0);
  http.set_write_timeout(5, 0);
  http.set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                std::exception_ptr) { Refuse(res, 500, "internal error"); });
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // httplib calls this for error statuses, including those set by Refuse. The test for an empty
    // body keeps the specific message a handler has already written.
    if (res.body.empty()) Refuse(res, res.status, "no such endpoint or bad request");
  });

  // Runs handler(req, res) after the endpoint's configured answer allows it.
  auto shaped = [this](const std::string& endpoint, auto handler) {
    // The endpoint name and the handler are captured by value because the route outlives this call
    // and the constructor.
    return [this, endpoint, handler](const httplib::Request& req, httplib::Response& res) {
      Answer a;
      {
        // The answer is copied and the lock released before Shape may sleep. A SetAnswer arriving
        // during the wait affects later requests, not this one.
        std::lock_guard lock(impl_->mutex);
        a = impl_->AnswerOf(endpoint);
      }
      if (!Shape(a, res)) return;
      handler(req, res);
    };
  };

  http.Get("/v1/ping", shaped("ping", [](const httplib::Request&, httplib::Response& res) {
             Reply(res, 200, json{{"ok", true}, {"time", NowIso()}});
           }));

  http.Get("/v1/config", shaped("config", [this](const httplib::Request&, httplib::Response& res) {
             json values = json::object();
             {
               std::lock_guard lock(impl_->mutex);
               // Values go out as text whatever their type, so a configured {"type": "Long",
               // "value": 5} is sent as {"type": "Long", "value": "5"}.
               for (auto& [key, tv] : impl_->remote)
                 values[key] = json{{"type", tv.first}, {"value", tv.second}};
             }
             Reply(res, 200,
                   json{{"fetchTime", NowIso()}, {"fetchTimeMs", NowMs()}, {"values", values}});
           }));

  http.Get("/v1/analytics/status",
           shaped("analytics.status", [this](const httplib::Request&, httplib::Response& res) {
             std::lock_guard lock(impl_->mutex);
             const json a = impl_->config.value("analytics", json::object());
             Reply(res, 200, json{{"status", a.value("status", std::string("available"))}});
           }));

  http.Post("/v1/analytics/events",
            shaped("analytics.events", [this](const httplib::Request& req, httplib::Response& res) {
              auto body = Body(req, res);
              if (!body) return;
              const json events = body->value("events", json());
              if (!events.is_array() || events.size() > kMaxEventsPerBatch)
                return Refuse(res, 400, "\"events\" must be a list of at most 500 events");
              // The whole batch is checked before any of it is kept.
              for (const json& e : events) {
                if (!e.is_object() || !e.value("name", json()).is_string() ||
                    !IsEventName(e["name"].get<std::string>()))
                  return Refuse(res, 400, "an event needs a \"name\" of letters, digits and _");
                const json params = e.value("params", json::object());
                if (!params.is_object() || params.size() > kMaxParamsPerEvent)
                  return Refuse(res, 400, "an event's \"params\" must be an object of at most 25");
                // Parameter names follow the same rule as event names. Null, lists, nested objects
                // and text over 256 bytes are refused, and the echoed name is cut so that a long
                // key does not fill the reply.
                for (auto& [k, v] : params.items())
                  if (!IsEventName(k) || !(v.is_number() || IsShortText(v) || v.is_boolean()))
                    return Refuse(res, 400, "bad event parameter \"" + k.substr(0, 40) + "\"");
              }
              const json instance = body->value("appInstanceId", json(""));
              // Holding the lock across the loop gives the events of a batch consecutive sequence
              // numbers. An unusable appInstanceId is logged as empty text and does not cause a
              // refusal.
              std::lock_guard lock(impl_->mutex);
              for (const json& e : events)
                impl_->Record("events",
                              json{{"name", e["name"]},
                                   {"params", e.value("params", json::object())},
                                   {"appInstanceId", IsShortText(instance) ? instance : json("")}});
              Reply(res, 200, json{{"accepted", events.size()}});
            }));

  http.Post("/v1/attribution/init",
            shaped("attribution.init", [this](const httplib::Request& req, httplib::Response& res) {
              auto body = Body(req, res);
              if (!body) return;
              if (!IsShortText(body->value("appKey", json())))
                return Refuse(res, 400, "\"appKey\" must be text");
              std::lock_guard lock(impl_->mutex);
              const json cfg = impl_->config.value("attribution", json::object());
              // Without a configured "appKey" any short text is accepted. A mismatch returns
              // before Record, so refused calls do not appear in the log.
              if (cfg.contains("appKey") && cfg["appKey"] != (*body)["appKey"])
                return Refuse(res, 403, "unknown application key");
              impl_->Record("attribution", *body);
              Reply(res, 200,
                    json{{"ok", true},
                         {"attribution", cfg.value("attribution", json{{"network", "organic"}})}});
            }));

  http.Post(
      "/v1/attribution/ad_revenue",
      shaped("attribution.revenue", [this](const httplib::Request& req, httplib::Response& res) {
        auto body = Body(req, res);
        if (!body) return;
        for (const char* k : {"adPlatform", "mediationPlatform", "adId", "currency"})
          if (!IsShortText(body->value(k, json())))
            return Refuse(res, 400, std::string("\"") + k + "\" must be text");
        if (!body->value("ecpm", json()).is_number())
          return Refuse(res, 400, "\"ecpm\" must be a number");
        std::lock_guard lock(impl_->mutex);
        // The log is called "ad_revenue" although the endpoint's name is "attribution.revenue";
        // Received needs the log's name.
        impl_->Record("ad_revenue", *body);
        Reply(res, 200, json{{"ok", true}});
      }));

  http.Get("/v1/games", shaped("games", [this](const httplib::Request&, httplib::Response& res) {
             json games = json::array();
             std::lock_guard lock(impl_->mutex);
             // The stored "iconBase64" is sent under the key "icon", and a game without
             // "published" counts as published.
             for (const json& g : impl_->config.value("games", json::array()))
               games.push_back(json{{"name", g["name"]},
                                    {"icon", g.value("iconBase64", std::string())},
                                    {"published", g.value("published", true)},
                                    {"url", g["url"]}});
             Reply(res, 200, json{{"moreGameElementsData", games}});
           }));

  http.Get("/v1/consent",
           shaped("consent.get", [this](const httplib::Request&, httplib::Response& res) {
             std::lock_guard lock(impl_->mutex);
             const json c = impl_->config.value("consent", json::object());
             const bool required = c.value("required", false);
             std::string status = required ? "required" : "not_required";
             // "obtained" means that an answer was given, whether accept or decline; the "answer"
             // member tells which. If consent is not required, the status stays "not_required"
             // even when an answer is stored.
             if (required && !impl_->consentAnswer.empty()) status = "obtained";
             const json form = c.value("form", json::object());
             Reply(res, 200,
                   json{{"required", required},
                        {"status", status},
                        {"answer", impl_->consentAnswer},
                        {"form",
                         {{"title", form.value("title", std::string("Your privacy"))},
                          {"text", form.value("text", std::string("We and our partners use data "
                                                                  "to show ads that suit you."))},
                          {"accept", form.value("accept", std::string("Accept"))},
                          {"decline", form.value("decline", std::string("Decline"))}}}});
           }));

  http.Post("/v1/consent",
            shaped("consent.post", [this](const httplib::Request& req, httplib::Response& res) {
              auto body = Body(req, res);
              if (!body) return;
              const json answer = body->value("answer", json());
              if (answer != "accept" && answer != "decline")
                return Refuse(res, 400, "\"answer\" must be \"accept\" or \"decline\"");
              std::lock_guard lock(impl_->mutex);
              impl_->consentAnswer = answer.get<std::string>();
              if (!impl_->options.dataDir.empty()) {
                // Opening without append replaces the file, so it holds just the latest answer for
                // the next start, while the history goes to the consent log through Record.
                std::ofstream out(impl_->options.dataDir / "consent.json");
                out << json{{"answer", impl_->consentAnswer}}.dump() << '\n';
              }
              impl_->Record("consent", json{{"answer", answer}});
              Reply(res, 200, json{{"ok", true}, {"status", "obtained"}});
            }));

  http.Post("/v1/review/request",
            shaped("review.request", [this](const httplib::Request&, httplib::Response& res) {
              std::lock_guard lock(impl_->mutex);
              const json r = impl_->config.value("review", json::object());
              // A configured error is reported inside a 200 reply, as a service result and not as
              // an HTTP failure. It returns before the counter moves, so no token is used up and
              // nothing is logged.
              if (r.contains("requestError"))
                return Reply(res, 200, json{{"ok", false}, {"errorCode", r["requestError"]}});
              const std::string token = "review-" + std::to_string(++impl_->reviewTokens);
              impl_->Record("review", json{{"step", "request"}, {"reviewInfo", token}});
              Reply(res, 200, json{{"ok", true}, {"reviewInfo", token}});
            }));

  http.Post(
      "/v1/review/launch",
      shaped("review.launch", [this](const httplib::Request& req, httplib::Response& res) {
        auto body = Body(req, res);
        if (!body) return;
        if (!IsShortText(body->value("reviewInfo", json())))
          return Refuse(res, 400, "\"reviewInfo\" must be text");
        std::lock_guard lock(impl_->mutex);
        const json r = impl_->config.value("review", json::object());
        if (r.contains("launchError"))
          return Reply(res, 200, json{{"ok", false}, {"errorCode", r["launchError"]}});
        impl_->Record("review", json{{"step", "launch"}, {"reviewInfo", (*body)["reviewInfo"]}});
        Reply(res, 200, json{{"ok", true}});
      }));

  http.Get("/v1/timed-rewards",
           shaped("timedRewards", [this](const httplib::Request&, httplib::Response& res) {
             json rewards = json::array();
             std::lock_guard lock(impl_->mutex);
             int index = 0;
             // The index sent here is the position in the configured list, and the claim endpoint
             // expects that same number back.
             for (const json& r : impl_->config.value("timedRewards", json::array()))
               rewards.push_back(json{{"index", index++},
                                      {"unit", r["unit"]},
                                      {"amount", r["amount"]},
                                      {"intervalSeconds", r["intervalSeconds"]}});
             Reply(res, 200, json{{"rewards", rewards}});
           }));

  http.Post(
      "/v1/timed-rewards/claim",
      shaped("timedRewards.claim", [this](const httplib::Request& req, httplib::Response& res) {
        auto body = Body(req, res);
        if (!body) return;
        const json index = body->value("index", json());
        std::lock_guard lock(impl_->mutex);
        const json list = impl_->config.value("timedRewards", json::array());
        // The type is tested before the range, so a missing index, which reads as null, is refused
        // too. With three configured rewards, 0 to 2 are accepted. The interval plays no part in a
        // claim.
        if (!index.is_number_integer() || index < 0 || index >= static_cast<int>(list.size()))
          return Refuse(res, 400, "no timed reward with that index");
        const json& r = list[index.get<size_t>()];
        impl_->Record("rewards", json{{"index", index}, {"amount", r["amount"]}});
        Reply(res, 200,
              json{{"ok", true},
                   {"reward", {{"index", index}, {"unit", r["unit"]}, {"amount", r["amount"]}}}});
      }));

  // Does the work of shaped inline and then applies a second answer that belongs to the chosen
  // fill. Delays add up: one second on the endpoint and two on the fill make three. The request is
  // logged between the two, so one that fails by its fill's answer is still recorded, while one
  // stopped at the endpoint is not.
  http.Post("/v1/ads/request", [this](const httplib::Request& req, httplib::Response& res) {
    Answer endpoint;
    {
      std::lock_guard lock(impl_->mutex);
      endpoint = impl_->AnswerOf("ads.request");
    }
    if (!Shape(endpoint, res)) return;
    auto body = Body(req, res);
    if (!body) return;
    const json network = body->value("network", json());
    const json format = body->value("format", json());
    const json unit = body->value("unit", json(""));
    if (!network.is_string() || !Contains(kNetworks, network.get<std::string>()))
      return Refuse(res, 400, "\"network\" must be \"A\", \"B\" or \"C\"");
    if (!format.is_string() || !Contains(kFormats, format.get<std::string>()))
      return Refuse(res, 400, "unknown \"format\"");
    if (!IsShortText(unit)) return Refuse(res, 400, "\"unit\" must be text");
    json fill;
    {
      // This scope ends before the second Shape, so a slow fill does not keep the mutex locked.
      std::lock_guard lock(impl_->mutex);
      fill = FillFor(impl_->config.value("ads", json::object()), network, format, unit);
      impl_->Record("ads", json{{"network", network}, {"format", format}, {"unit", unit}});
    }
    // A fill may carry its own answer (a slow or broken network for one format).
    if (fill.contains("answer")) {
      std::string e;
      if (auto a = ParseAnswer(fill["answer"], e); a && !Shape(*a, res)) return;
    }
    if (!fill.value("filled", true)) {
      return Reply(
          res, 200,
          json{{"filled", false}, {"reason", fill.value("reason", std::string("no fill"))}});
    }
    // The counter is shared by all servers in the process and is atomic because the mutex is no
    // longer held here. The process's first filled request, for a banner on network A, gets the id
    // "A-banner-1".
    static std::atomic<int64_t> ids{0};
    json reply{{"filled", true},
               {"adId", network.get<std::string>() + "-" + format.get<std::string>() + "-" +
                            std::to_string(++ids)},
               {"adSource", fill.value("adSource", "Network " + network.get<std::string>())},
               {"value", fill.value("value", 0.001)},
               {"currency", fill.value("currency", std::string("USD"))},
               {"precision", fill.value("precision", std::string("estimated"))}};
    // update() overwrites existing keys, so an extra with the same name as a member above replaces
    // it.
    reply.update(AdFillExtras(fill));
    Reply(res, 200, reply);
  });

  // Control routes are registered once, at construction, and without the option they end in the
  // error handler's reply. They bypass shaped, so a failure configured for an endpoint cannot
  // block the call that lifts it.
  if (s.options.control) {
    http.Post("/v1/control/answer", [this](const httplib::Request& req, httplib::Response& res) {
      auto body = Body(req, res);
      if (!body) return;
      const json endpoint = body->value("endpoint", json());
      if (!endpoint.is_string() || !Contains(EndpointNames(), endpoint.get<std::string>()))
        return Refuse(res, 400, "unknown \"endpoint\"");
      std::string e;
      auto a = ParseAnswer(*body, e);
      if (!a) return Refuse(res, 400, e);
      // The new answer replaces the old one entirely. Sending just {"endpoint": "games"} parses as
      // mode normal and so cancels an earlier failure.
      SetAnswer(endpoint, *a);
      Reply(res, 200, json{{"ok", true}});
    });
    http.Post(
        "/v1/control/remote-config", [this](const httplib::Request& req, httplib::Response& res) {
          auto body = Body(req, res);
          if (!body) return;
          std::string type, text, e;
          // A bad key stops the condition before RemoteValueText runs, leaving e empty, which is
          // how the general message gets chosen.
          if (!IsShortText(body->value("key", json())) || !RemoteValueText(*body, type, text, e))
            return Refuse(res, 400, e.empty() ? "needs \"key\", \"type\" and \"value\"" : e);
          SetRemoteValue((*body)["key"], type, text);
          Reply(res, 200, json{{"ok", true}});
        });
    http.Get("/v1/control/received", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string log = req.get_param_value("log");
      Reply(res, 200, json{{"records", Received(log)}});
    });
  }
}

// Destroying a std::thread that is still joinable would terminate the process, so listening must
// end and the thread be joined first.
ServicesServer::~ServicesServer() { Stop(); }

// Binds on the calling thread, so failure can be returned as -1 and the port is known before
// listening begins; port 0 picks a free one. The loop then waits up to about five seconds for the
// listener to run, but the port is returned even if that time runs out. Call Stop before starting
// again, because assigning to a joinable thread terminates the process.
int ServicesServer::Start(int port) {
  if (port == 0)
    port_ = http_->bind_to_any_port("127.0.0.1");
  else
    port_ = http_->bind_to_port("127.0.0.1", port) ? port : -1;
  if (port_ < 0) return -1;
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  for (int i = 0; i < 5000 && !http_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

// Listens on the calling thread and does not return until the server stops, so Stop has to come
// from elsewhere. The bound callback runs after the port is fixed and before listening blocks,
// which is the moment to report a port chosen for 0. If binding fails, the callback is not called.
bool ServicesServer::Serve(int port, const std::function<void(int)>& bound) {
  if (port == 0)
    port_ = http_->bind_to_any_port("127.0.0.1");
  else
    port_ = http_->bind_to_port("127.0.0.1", port) ? port : -1;
  if (port_ < 0) return false;
  if (bound) bound(port_);
  return http_->listen_after_bind();
}

// The order matters: the listening thread ends after stop(), so joining first would wait forever.
// A repeated call finds nothing to join. Do not call it from a request handler of a server begun
// with Start, as the join would wait for that very handler.
void ServicesServer::Stop() {
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string ServicesServer::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

// The name is not checked here; an unknown one is stored, but no route looks it up.
void ServicesServer::SetAnswer(const std::string& endpoint, Answer answer) {
  std::lock_guard lock(impl_->mutex);
  impl_->answers[endpoint] = answer;
}

// Stores the pair as given, in memory alone. Direct callers must supply text in the form
// RemoteValueText produces, such as "Bool" with "true", since the config endpoint sends it on
// unchanged.
void ServicesServer::SetRemoteValue(const std::string& key, const std::string& type,
                                    const std::string& value) {
  std::lock_guard lock(impl_->mutex);
  impl_->remote[key] = {type, value};
}

// Returns a copy, so the caller can read it without the lock while new records arrive; an unknown
// log gives an empty list.
std::vector<json> ServicesServer::Received(const std::string& log) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->received.find(log);
  return it == impl_->received.end() ? std::vector<json>{} : it->second;
}

}  // namespace services
