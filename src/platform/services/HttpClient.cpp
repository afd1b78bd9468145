#include "platform/services/HttpClient.h"

#include "platform/services/LoopbackHost.h"

#include <curl/curl.h>

#include <mutex>
#include <unordered_map>
#include <utility>

namespace tobbel {
namespace {

// Process-wide curl set-up, once, before the first handle. Never undone: other parts of the
// process may still hold handles while statics are torn down.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpClient::Request {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;  // posted in place: curl reads it until the transfer ends
  std::string received;
  bool tooLarge = false;
  char error[CURL_ERROR_SIZE] = {};
  Callback callback;

  Request() = default;
  Request(const Request&) = delete;
  Request& operator=(const Request&) = delete;
  ~Request() {
    if (easy != nullptr) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

namespace {

// Returning less than was given makes curl end the transfer at once with a write error.
size_t AppendReceived(char* data, size_t size, size_t count, void* target) {
  auto& request = *static_cast<HttpClient::Request*>(target);
  const size_t bytes = size * count;
  if (request.received.size() + bytes > HttpClient::kMaxBodyBytes) {
    request.tooLarge = true;
    return 0;
  }
  request.received.append(data, bytes);
  return bytes;
}

}  // namespace

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  std::unordered_map<CURL*, std::unique_ptr<Request>> active;
  // Requests that could not even be started; their callbacks still wait for the next Pump.
  std::vector<std::pair<Callback, HttpResult>> failedToStart;
};

HttpClient& HttpClient::Shared() {
  static HttpClient client;
  return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  InitCurlOnce();
  impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
  for (auto& [easy, request] : impl_->active) {
    if (impl_->multi != nullptr) curl_multi_remove_handle(impl_->multi, easy);
  }
  impl_->active.clear();
  if (impl_->multi != nullptr) curl_multi_cleanup(impl_->multi);
}

void HttpClient::Get(const std::string& url, Callback callback,
                     std::chrono::milliseconds timeLimit) {
  auto request = std::make_unique<Request>();
  request->callback = std::move(callback);
  Start(std::move(request), url, timeLimit);
}

void HttpClient::Post(const std::string& url, std::string body, const Headers& headers,
                      Callback callback, std::chrono::milliseconds timeLimit) {
  auto request = std::make_unique<Request>();
  request->callback = std::move(callback);
  request->body = std::move(body);
  for (const std::string& line : headers) {
    request->headers = curl_slist_append(request->headers, line.c_str());
  }
  // No "Expect: 100-continue" round trip before larger bodies.
  request->headers = curl_slist_append(request->headers, "Expect:");
  request->easy = curl_easy_init();
  if (request->easy != nullptr) {
    curl_easy_setopt(request->easy, CURLOPT_POST, 1L);
    curl_easy_setopt(request->easy, CURLOPT_POSTFIELDS, request->body.data());
    curl_easy_setopt(request->easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(request->body.size()));
    curl_easy_setopt(request->easy, CURLOPT_HTTPHEADER, request->headers);
  }
  Start(std::move(request), url, timeLimit);
}

void HttpClient::Start(std::unique_ptr<Request> request, const std::string& url,
                       std::chrono::milliseconds timeLimit) {
  if (request->easy == nullptr) request->easy = curl_easy_init();
  CURL* easy = request->easy;
  CURLMcode added = CURLM_BAD_HANDLE;
  if (easy != nullptr && impl_->multi != nullptr) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendReceived);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeLimit.count()));
    // A declared length above the limit fails before any of the body is taken.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->error);
    // Name look-ups must not use alarm signals: the process has other threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    // This computer's own servers are reached directly, whatever http_proxy says; for other
    // hosts curl follows the proxy variables and no_proxy.
    if (LoopbackHost::OfUrl(url)) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    added = curl_multi_add_handle(impl_->multi, easy);
  }
  if (added != CURLM_OK) {
    HttpResult result;
    result.error = easy == nullptr ? "cannot create a request" : curl_multi_strerror(added);
    impl_->failedToStart.emplace_back(std::move(request->callback), std::move(result));
    return;
  }
  impl_->active.emplace(easy, std::move(request));
}

void HttpClient::Pump() {
  std::vector<std::pair<Callback, HttpResult>> finished = std::move(impl_->failedToStart);
  impl_->failedToStart.clear();
  if (!impl_->active.empty()) {
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(impl_->multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      const auto found = impl_->active.find(message->easy_handle);
      if (found == impl_->active.end()) continue;
      const CURLcode code = message->data.result;
      Request& request = *found->second;
      curl_multi_remove_handle(impl_->multi, request.easy);

      HttpResult result;
      curl_easy_getinfo(request.easy, CURLINFO_RESPONSE_CODE, &result.status);
      result.body = std::move(request.received);
      if (request.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.error = "reply body above " + std::to_string(kMaxBodyBytes) + " bytes, cut";
        result.body.clear();
      } else if (code != CURLE_OK) {
        result.error = request.error[0] != '\0' ? request.error : curl_easy_strerror(code);
      } else if (result.status >= 400) {
        result.error = "HTTP " + std::to_string(result.status);
      } else {
        result.success = true;
      }
      finished.emplace_back(std::move(request.callback), std::move(result));
      impl_->active.erase(found);
    }
  }
  // Callbacks run last, so one that starts a request finds the client in a settled state.
  for (auto& [callback, result] : finished) {
    if (callback) callback(result);
  }
}

std::size_t HttpClient::Pending() const {
  return impl_->active.size() + impl_->failedToStart.size();
}

}  // namespace tobbel
