#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tobbel::server {

// What a route answers; the HTTP layer adds the length and the connection's fate.
struct HttpResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  void SetHeader(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
  }
  void SetContent(std::string text, const std::string& type) {
    body = std::move(text);
    SetHeader("Content-Type", type);
  }
};

}  // namespace tobbel::server
