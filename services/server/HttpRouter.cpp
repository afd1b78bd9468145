/*
 * Matches a method and path against the routes in the order they were added, and runs the first
 * that fits. Add splits a pattern round its "{id}", and Find does all the matching, so Quick,
 * BodyTooLarge and Handle agree on the route. Routes are held by pointer while they run, so they
 * have to be added before requests come in.
 */
#include "HttpRouter.h"

#include <nlohmann/json.hpp>

namespace tobbel::server {

void HttpRouter::Add(std::string method, std::string pattern, Handler handler, Work work,
                     std::string tooLarge) {
  Route route{std::move(method), pattern, "", false, std::move(handler), work, std::move(tooLarge)};
  if (const std::size_t at = pattern.find("{id}"); at != std::string::npos) {
    route.before = pattern.substr(0, at);
    route.after = pattern.substr(at + 4);
    route.hasId = true;
  }
  routes_.push_back(std::move(route));
}

const HttpRouter::Route* HttpRouter::Find(const std::string& method, const std::string& path,
                                          std::string* id) const {
  for (const Route& route : routes_) {
    if (route.method != method) continue;
    if (!route.hasId) {
      if (path == route.before) return &route;
      continue;
    }
    // Demands at least one digit, and keeps before and after from overlapping in a short path; the
    // length taken below would otherwise wrap round.
    if (path.size() <= route.before.size() + route.after.size() ||
        path.compare(0, route.before.size(), route.before) != 0 ||
        path.compare(path.size() - route.after.size(), route.after.size(), route.after) != 0)
      continue;
    const std::string digits =
        path.substr(route.before.size(), path.size() - route.before.size() - route.after.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    if (id) *id = digits;
    return &route;
  }
  return nullptr;
}

bool HttpRouter::Quick(const HttpRequest& request) const {
  const Route* route = Find(request.method, request.path, nullptr);
  // An unknown path is answered 404 without running a handler, so it needs no worker.
  return !route || route->work == Work::kQuick;
}

std::string HttpRouter::BodyTooLarge(const std::string& method, const std::string& path) const {
  const Route* route = Find(method, path, nullptr);
  return route && !route->tooLarge.empty() ? route->tooLarge : "request body over 64 KB";
}

void HttpRouter::Refuse(HttpResponse& response, int status, const std::string& reason) {
  response.status = status;
  // The reason may carry the decoded path, which can hold any bytes: invalid UTF-8 is replaced,
  // where dump would throw by default.
  response.SetContent(nlohmann::json{{"error", reason}}.dump(
                          -1, ' ', false, nlohmann::json::error_handler_t::replace),
                      "application/json");
}

void HttpRouter::Handle(HttpRequest& request, HttpResponse& response) const {
  response.headers = defaults_;
  const Route* route = Find(request.method, request.path, &request.pathId);
  if (!route) return Refuse(response, 404, "no such path: " + request.method + " " + request.path);
  try {
    route->handler(request, response);
  } catch (const std::exception& error) {
    log_.Folded("500 " + request.method + " " + request.path,
                "500 for " + request.method + " " + request.path + ": " + error.what());
    // What the handler had set before it threw is dropped, so no half-made answer goes out with
    // the 500.
    response = HttpResponse{};
    response.headers = defaults_;
    Refuse(response, 500, "internal error");
  }
}

}  // namespace tobbel::server
