/*
 * Runs HTTP transfers with libcurl on a small pool of threads. Send queues a job, a worker moves
 * it to running_ and calls the blocking Fetch, and Finish wraps the callback in a closure for the
 * poster or, without one, for completed_. mutex_ guards the queue, both lists, the poster and the
 * stop flag, and is not held during a transfer. Cancelling sets an atomic flag that handle, worker
 * and closure share through the job's state.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"

namespace eng::net {

namespace {

constexpr const char* kLog = "net";

// The static local makes racing threads wait for a single global set-up, which libcurl needs
// before other use. Fetch calls this too, since it can run without a client.
void InitCurlOnce() {
  static const bool initialised = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)initialised;
}

struct Transfer {
  std::string body;
  size_t limit = 0;
  bool tooLarge = false;
  const std::atomic<bool>* cancelled = nullptr;
};

// Returning fewer bytes than offered makes libcurl stop with a write error, and tooLarge lets
// Fetch name the cause. With a limit of 10 and 6 bytes held, 4 more still fit but 5 more abort.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->body.size() + n > t->limit) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->body.append(data, n);
  return n;
}

// libcurl calls this even while no data moves, so a cancel also ends a stalled transfer; a
// non-zero return aborts.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->cancelled && t->cancelled->load() ? 1 : 0;
}

ResetHook resetShared{"HttpClient", [] { HttpClient::Shared().CancelAll(); }};

}  // namespace

bool IsWebAddress(const std::string& url) {
  std::string lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  size_t hostStart = 0;
  if (lower.rfind("http://", 0) == 0)
    hostStart = 7;
  else if (lower.rfind("https://", 0) == 0)
    hostStart = 8;
  else
    return false;
  if (url.size() <= hostStart) return false;
  const char first = url[hostStart];
  if (first == '/' || first == '?' || first == '#') return false;
  // No white space or control characters anywhere in the address.
  return std::none_of(url.begin(), url.end(),
                      [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

void RequestHandle::Cancel() const {
  if (state_) state_->cancelled = true;
}
bool RequestHandle::done() const { return state_ && state_->done; }

HttpClient::HttpClient(int workers) {
  InitCurlOnce();
  // At least one worker starts, even for 0 or less. workers_ is the last member declared, so the
  // mutex and queue exist before a thread uses them.
  for (int i = 0; i < std::max(1, workers); ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (Job& j : queue_) j.state->cancelled = true;
    for (auto& s : running_) s->cancelled = true;
    queue_.clear();
    poster_ = nullptr;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

HttpClient& HttpClient::Shared() {
  static HttpClient client(3);
  return client;
}

RequestHandle HttpClient::Send(HttpRequest request, Callback done) {
  auto state = std::make_shared<RequestHandle::State>();
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(Job{std::move(request), std::move(done), state});
  }
  wake_.notify_one();
  return RequestHandle(state);
}

RequestHandle HttpClient::Get(const std::string& url, Callback done, double timeoutSeconds) {
  HttpRequest r;
  r.url = url;
  r.timeoutSeconds = timeoutSeconds;
  return Send(std::move(r), std::move(done));
}

RequestHandle HttpClient::PostJson(const std::string& url, std::string json, Callback done,
                                   double timeoutSeconds) {
  HttpRequest r;
  r.method = "POST";
  r.url = url;
  r.body = std::move(json);
  r.contentType = "application/json";
  r.timeoutSeconds = timeoutSeconds;
  return Send(std::move(r), std::move(done));
}

HttpResponse HttpClient::Fetch(const HttpRequest& request, const std::atomic<bool>* cancelled) {
  InitCurlOnce();
  HttpResponse out;
  if (!IsWebAddress(request.url)) {
    out.error = "not an http or https address: '" + request.url.substr(0, 200) + "'";
    return out;
  }
  if (request.method != "GET" && request.method != "POST") {
    out.error = "unsupported method " + request.method;
    return out;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    out.error = "could not start a transfer";
    return out;
  }
  Transfer t;
  t.limit = request.maxResponseBytes;
  t.cancelled = cancelled;
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_slist* headers = nullptr;
  for (const auto& [k, v] : request.headers)
    headers = curl_slist_append(headers, (k + ": " + v).c_str());
  if (request.method == "POST") {
    const std::string type =
        "Content-Type: " +
        (request.contentType.empty() ? std::string("text/plain") : request.contentType);
    headers = curl_slist_append(headers, type.c_str());
  }
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  // Keeps libcurl from using signals for time-outs, which do not suit a process with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Zero means "no limit" to libcurl: every request here has one.
  auto seconds = [](double s, double fallback) { return std::isfinite(s) ? s : fallback; };
  // NaN would pass through clamp, so non-finite values become the fallback first. A time-out of 0
  // becomes 0.01 s, or 10 ms; with a time-out of 2 s, a connect limit of 5 s is cut to 2 s.
  const double timeout = std::clamp(seconds(request.timeoutSeconds, 10.0), 0.01, 600.0);
  const double connectTimeout =
      std::clamp(seconds(request.connectTimeoutSeconds, 5.0), 0.01, timeout);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout * 1000));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  // Progress callbacks are off by default; without this line Progress would not run and a cancel
  // could not stop a transfer.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "minigolf/1.0");
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so request.body must stay unchanged until the transfer ends.
    // The explicit size lets the body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request.body.size()));
  }
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);

  out.status = static_cast<int>(status);
  // Cancel and size come first because both make libcurl return an error of its own that would
  // hide the real reason.
  if (cancelled && cancelled->load()) {
    out.cancelled = true;
    out.error = "cancelled";
  } else if (t.tooLarge) {
    out.error = "answer larger than " + std::to_string(request.maxResponseBytes) + " bytes";
  } else if (rc == CURLE_OPERATION_TIMEDOUT) {
    out.error = "timed out (" + std::string(errorText[0] ? errorText : "no answer in time") + ")";
  } else if (rc != CURLE_OK) {
    out.error = errorText[0] ? errorText : curl_easy_strerror(rc);
  } else if (status < 200 || status >= 300) {
    out.error = "HTTP " + std::to_string(status);
  }
  // Only an oversized answer loses its body; the text sent with a 404 is kept.
  if (out.error.empty() || !t.tooLarge) out.body = std::move(t.body);
  return out;
}

void HttpClient::SetPoster(Poster poster) {
  std::lock_guard lock(mutex_);
  poster_ = std::move(poster);
}

int HttpClient::DispatchCompleted() {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard lock(mutex_);
    ready.swap(completed_);
  }
  // Run outside the lock, so that a callback may call Send, which locks mutex_ itself.
  for (auto& fn : ready) fn();
  return static_cast<int>(ready.size());
}

void HttpClient::CancelAll() {
  std::unique_lock lock(mutex_);
  for (Job& j : queue_) j.state->cancelled = true;
  queue_.clear();
  for (auto& s : running_) s->cancelled = true;
  completed_.clear();
  // The wait releases mutex_, which Finish needs to take its job out of running_.
  idle_.wait(lock, [this] { return running_.empty(); });
}

int HttpClient::pending() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(queue_.size() + running_.size());
}

void HttpClient::WorkerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      // Done under the same lock as the pop, so CancelAll and pending find the job in one list or
      // the other.
      running_.push_back(job.state);
    }
    HttpResponse response;
    // A job cancelled while queued skips the transfer but still goes through Finish, which must
    // remove it from running_.
    if (!job.state->cancelled) response = Fetch(job.request, &job.state->cancelled);
    Finish(job, std::move(response));
  }
}

void HttpClient::Finish(Job& job, HttpResponse response) {
  std::lock_guard lock(mutex_);
  std::erase(running_, job.state);
  idle_.notify_all();
  if (job.state->cancelled || !job.done) {
    job.state->done = true;
    return;
  }
  auto state = job.state;
  // The callback checks the flag again: a cancel may come between posting and running.
  std::function<void()> run = [state, done = std::move(job.done), r = std::move(response)]() {
    state->done = true;
    if (!state->cancelled) done(r);
  };
  // mutex_ is held here, so a poster has to queue the closure: run at once, a callback that calls
  // Send would lock mutex_ twice.
  if (poster_)
    poster_(std::move(run));
  else
    completed_.push_back(std::move(run));
}

}  // namespace eng::net
