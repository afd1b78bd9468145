#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "HttpRequest.h"
#include "HttpResponse.h"
#include "ServerLog.h"

namespace tobbel::server {

// The paths one listener answers. A route is quick (answered on the network thread: it touches
// no store) or blocking (run on a worker, so that a slow store never holds up the others).
class HttpRouter {
 public:
  using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
  enum class Work { kQuick, kBlocking };

  explicit HttpRouter(ServerLog& log) : log_(log) {}

  // pattern: the path, or a path with one "{id}" standing for a run of digits. tooLarge: what a
  // refused oversized body is called on this path ("request body over 64 KB" when empty).
  void Add(std::string method, std::string pattern, Handler handler, Work work = Work::kBlocking,
           std::string tooLarge = {});
  void SetDefaultHeaders(std::vector<std::pair<std::string, std::string>> headers) {
    defaults_ = std::move(headers);
  }
  // What the refusal of an oversized body to the path says.
  [[nodiscard]] std::string BodyTooLarge(const std::string& method, const std::string& path) const;

  // Whether the request's route is quick (an unknown path is).
  [[nodiscard]] bool Quick(const HttpRequest& request) const;
  // Runs the request's route; an exception is answered 500 and logged with its cause.
  void Handle(HttpRequest& request, HttpResponse& response) const;

  // A JSON answer {"error": reason}.
  static void Refuse(HttpResponse& response, int status, const std::string& reason);

 private:
  struct Route {
    std::string method;
    std::string before;  // the pattern before "{id}", or all of it
    std::string after;   // after "{id}"
    bool hasId = false;
    Handler handler;
    Work work;
    std::string tooLarge;
  };
  [[nodiscard]] const Route* Find(const std::string& method, const std::string& path,
                                  std::string* id) const;

  ServerLog& log_;
  std::vector<Route> routes_;
  std::vector<std::pair<std::string, std::string>> defaults_;
};

}  // namespace tobbel::server
