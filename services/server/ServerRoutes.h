#pragma once

#include <mutex>
#include <string>

#include "HttpRouter.h"
#include "RateLimiter.h"
#include "RecordStore.h"
#include "ServerLog.h"
#include "ServerOptions.h"
#include "SessionBook.h"
#include "VersionRule.h"

namespace tobbel::server {

// What each path of the server answers. The game's endpoints (version check, usage records,
// update info) are open: the game has no credentials. The page and its data are about
// children: open only to this computer on a loopback address, else behind the password.
class ServerRoutes {
 public:
  static constexpr long long kApiDevicesPerPage = 100;

  ServerRoutes(const ServerOptions& options, RecordStore& store, ServerLog& log);

  // Whether the page asks for the password.
  [[nodiscard]] bool NeedsPassword() const { return needsPassword_; }

  // The game's port: version check and usage records (and the page, unless it has a TLS port).
  void InstallGame(HttpRouter& router);
  // The page, the sign-in and the page's data.
  void InstallPage(HttpRouter& router);
  // With the page on its own TLS port: the game's port sends browsers there.
  void InstallPageRedirect(HttpRouter& router);
  // The update-info port.
  void InstallUpdateInfo(HttpRouter& router);

 private:
  void VersionCheck(const HttpRequest& request, HttpResponse& response);
  void TakeRecord(const HttpRequest& request, HttpResponse& response);
  // False (with the answer made) when the request may not see the page's data.
  bool Admit(const HttpRequest& request, HttpResponse& response, bool api);
  bool SameOrigin(const HttpRequest& request, HttpResponse& response) const;
  void Login(const HttpRequest& request, HttpResponse& response);
  void Page(const HttpRequest& request, HttpResponse& response);
  void NameDevice(const HttpRequest& request, HttpResponse& response);
  void DeleteDevice(const HttpRequest& request, HttpResponse& response);
  void Devices(const HttpRequest& request, HttpResponse& response);
  void Days(const HttpRequest& request, HttpResponse& response);
  // The store failed while reading for the page: 503, logged once an outage.
  void Unreadable(const HttpRequest& request, HttpResponse& response, const std::exception& error);
  [[nodiscard]] static std::string Today();
  [[nodiscard]] static std::string NowUtc();

  const ServerOptions options_;
  RecordStore& store_;
  ServerLog& log_;
  VersionRule versions_;
  bool needsPassword_;
  RateLimiter records_;
  RateLimiter logins_;
  SessionBook sessions_;
  // One Argon2 check at a time: each takes 64 MiB.
  std::mutex hashing_;
};

}  // namespace tobbel::server
