#pragma once

#include <string>

namespace tobbel {

// The outcome of one HTTP request, handed to its callback on the main thread.
struct HttpResult {
  // False for no connection, a transfer or data error, or a status of 400 and above.
  bool success = false;
  long status = 0;    // the server's status code; 0 when no answer arrived
  std::string body;   // the reply body, also kept for error statuses
  std::string error;  // why it failed: the transfer's own message or "HTTP <status>"
};

}  // namespace tobbel
