#pragma once
// HTTP for the outside services' clients: GET and POST of text and JSON on libcurl.
//
// Requests run on the client's worker threads; their results come back on the main
// thread (through the engine's main-thread queue while an engine runs, otherwise
// through DispatchCompleted). Only http and https addresses are fetched, redirects
// stay on those two, answers are bounded in size, and every request has a time-out.
// A cancelled request never calls back.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng::net {

struct HttpRequest {
  std::string method = "GET";  // GET or POST
  std::string url;
  std::string body;
  std::string contentType;  // for POST; "application/json" by PostJson
  std::vector<std::pair<std::string, std::string>> headers;
  double timeoutSeconds = 10.0;
  double connectTimeoutSeconds = 5.0;
  size_t maxResponseBytes = 4 * 1024 * 1024;
};

struct HttpResponse {
  int status = 0;  // HTTP status; 0 when no answer arrived
  std::string body;
  std::string error;  // why the request failed (empty on a 2xx answer)
  bool cancelled = false;

  // An answer arrived with a 2xx status.
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

// True for addresses the client fetches: http:// or https:// with a host.
bool IsWebAddress(const std::string& url);

class HttpClient;

// A request in flight. Cancel() stops it: the transfer is aborted and its callback
// never runs. Handles are cheap to copy; an empty handle does nothing.
class RequestHandle {
 public:
  RequestHandle() = default;
  void Cancel() const;
  bool done() const;
  explicit operator bool() const { return state_ != nullptr; }

 private:
  friend class HttpClient;
  struct State {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
  };
  explicit RequestHandle(std::shared_ptr<State> s) : state_(std::move(s)) {}
  std::shared_ptr<State> state_;
};

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResponse&)>;
  // Runs a finished request's callback on the main thread.
  using Poster = std::function<void(std::function<void()>)>;

  explicit HttpClient(int workers = 2);
  ~HttpClient();  // cancels what is in flight and joins the workers
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The process's client, shared by every service.
  static HttpClient& Shared();

  RequestHandle Send(HttpRequest request, Callback done);
  RequestHandle Get(const std::string& url, Callback done, double timeoutSeconds = 10.0);
  RequestHandle PostJson(const std::string& url, std::string json, Callback done,
                         double timeoutSeconds = 10.0);

  // Runs a request on the calling thread (a worker of a service's own chain).
  static HttpResponse Fetch(const HttpRequest& request,
                            const std::atomic<bool>* cancelled = nullptr);

  // Where finished callbacks go. Without a poster they wait for DispatchCompleted.
  void SetPoster(Poster poster);
  // Runs the callbacks of finished requests on the calling thread; returns how many.
  int DispatchCompleted();

  // Cancels every queued and running request and waits until the workers are idle.
  void CancelAll();
  // Queued plus running requests.
  int pending() const;

 private:
  struct Job {
    HttpRequest request;
    Callback done;
    std::shared_ptr<RequestHandle::State> state;
  };
  void WorkerLoop();
  void Finish(Job& job, HttpResponse response);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> queue_;
  std::vector<std::shared_ptr<RequestHandle::State>> running_;
  std::vector<std::function<void()>> completed_;
  Poster poster_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace eng::net
