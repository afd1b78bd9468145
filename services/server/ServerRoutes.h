#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "RateLimiter.h"
#include "RecordStore.h"
#include "ServerOptions.h"
#include "SessionBook.h"
#include "VersionRule.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace tobbel::server {

// What each path of the server answers. The game's endpoints (version check, usage records,
// update info) are open: the game has no credentials. The page and its data are about
// children: open only to this computer on a loopback address, else behind the password.
class ServerRoutes {
 public:
  using Log = std::function<void(const std::string& line)>;

  ServerRoutes(const ServerOptions& options, RecordStore& store, Log log);

  // Whether the page asks for the password.
  [[nodiscard]] bool NeedsPassword() const { return needsPassword_; }

  // The game's port: version check and usage records (and the page, unless it has a TLS port).
  void InstallGame(httplib::Server& server);
  // The page, the sign-in and the page's data.
  void InstallPage(httplib::Server& server);
  // With the page on its own TLS port: the game's port sends browsers there.
  void InstallPageRedirect(httplib::Server& server);
  // The update-info port.
  void InstallUpdateInfo(httplib::Server& server);

 private:
  void VersionCheck(const httplib::Request& request, httplib::Response& response);
  void TakeRecord(const httplib::Request& request, httplib::Response& response);
  // False (with the answer made) when the request may not see the page's data.
  bool Admit(const httplib::Request& request, httplib::Response& response, bool api);
  bool SameOrigin(const httplib::Request& request, httplib::Response& response) const;
  void Login(const httplib::Request& request, httplib::Response& response);
  void Page(const httplib::Request& request, httplib::Response& response);
  void NameDevice(const httplib::Request& request, httplib::Response& response);
  static void Refuse(httplib::Response& response, int status, const std::string& reason);
  static void CommonErrors(httplib::Server& server);
  [[nodiscard]] static std::string Today();
  [[nodiscard]] static std::string NowUtc();

  const ServerOptions options_;
  RecordStore& store_;
  Log log_;
  VersionRule versions_;
  bool needsPassword_;
  RateLimiter records_;
  RateLimiter logins_;
  SessionBook sessions_;
  // One Argon2 check at a time: each takes 64 MiB.
  std::mutex hashing_;
};

}  // namespace tobbel::server
