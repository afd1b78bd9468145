#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tobbel::server {

// One request as the HTTP layer read it: its head checked against the server's limits and its
// body whole.
struct HttpRequest {
  std::string method;
  std::string target;  // as sent: the path and the query
  std::string path;    // percent-decoded
  std::string query;   // after '?', still encoded
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string remoteAddress;
  std::string localAddress;
  std::string pathId;  // the digits a route's "{id}" matched
  std::chrono::steady_clock::time_point received = std::chrono::steady_clock::now();

  // The first value of the header (the name in any case), "" when there is none.
  [[nodiscard]] std::string Header(std::string_view name) const;
  // A parameter of the query, or of a form body; the first of that name.
  [[nodiscard]] bool HasParam(std::string_view name) const;
  [[nodiscard]] std::string Param(std::string_view name) const;

  // Percent-decoding; plusIsSpace for form fields. A '%' without two hex digits stays as it is.
  [[nodiscard]] static std::string Decode(std::string_view text, bool plusIsSpace);

 private:
  [[nodiscard]] bool FormBody() const;
};

}  // namespace tobbel::server
