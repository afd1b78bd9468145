#include "ServerRoutes.h"

#include <httplib.h>

#include <ctime>

#include "DeviceProgress.h"
#include "LoopbackAddress.h"
#include "PasswordHash.h"
#include "ProgressJson.h"
#include "ProgressPage.h"
#include "RecordValidator.h"

namespace tobbel::server {

namespace {

constexpr const char* kJson = "application/json";
constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kPasswordSetting = "password";
// Sign-in attempts a minute per client address: enough for a parent who mistypes.
constexpr double kLoginsPerMinute = 10;

std::optional<long long> IdOf(const std::string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  for (const char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoll(text);
}

}  // namespace

ServerRoutes::ServerRoutes(const ServerOptions& options, RecordStore& store, Log log)
    : options_(options),
      store_(store),
      log_(std::move(log)),
      versions_(options.minVersion, options.latestVersion),
      needsPassword_(options.requirePassword || !IsLoopback(options.listen)),
      records_(options.rateLimit,
               [this](const std::string& address) {
                 log_("rate limit: " + address + " sends records faster than " +
                      std::to_string(static_cast<long long>(options_.rateLimit)) +
                      " a minute; refusing until it slows down");
               }),
      logins_(kLoginsPerMinute, [this](const std::string& address) {
        log_("rate limit: " + address + " tries to sign in too often");
      }) {}

void ServerRoutes::Refuse(httplib::Response& response, int status, const std::string& reason) {
  response.status = status;
  response.set_content(nlohmann::json{{"error", reason}}.dump(), kJson);
}

std::string ServerRoutes::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

std::string ServerRoutes::NowUtc() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

void ServerRoutes::CommonErrors(httplib::Server& server) {
  // httplib answers unknown paths and oversized bodies itself, with no body: say what it was.
  server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
    if (!response.body.empty()) return;
    if (response.status == 404)
      Refuse(response, 404, "no such path: " + request.method + " " + request.path);
    else if (response.status == 413)
      Refuse(response, 413, "record over 64 KB");
    else
      Refuse(response, response.status, "request refused");
  });
  server.set_exception_handler([](const httplib::Request&, httplib::Response& response,
                                  std::exception_ptr) { Refuse(response, 500, "internal error"); });
  server.set_payload_max_length(RecordValidator::kMaxBytes);
}

void ServerRoutes::InstallGame(httplib::Server& server) {
  CommonErrors(server);
  server.Get("/logServer/log/ai/IPV",
             [this](const httplib::Request& q, httplib::Response& a) { VersionCheck(q, a); });
  server.Post("/logServer/log/ai/Tobbel",
              [this](const httplib::Request& q, httplib::Response& a) { TakeRecord(q, a); });
}

void ServerRoutes::InstallUpdateInfo(httplib::Server& server) {
  CommonErrors(server);
  server.Post("/logServer/log/ai/UpdateInfo",
              [](const httplib::Request&, httplib::Response& a) { a.set_content("{}", kJson); });
}

void ServerRoutes::VersionCheck(const httplib::Request& request, httplib::Response& response) {
  if (!request.has_param("currVersion")) return Refuse(response, 400, "currVersion is missing");
  const auto code = versions_.CodeFor(request.get_param_value("currVersion"));
  if (!code)
    return Refuse(response, 400, "currVersion is no version (whole numbers joined by dots)");
  std::string recognition = options_.recognition;
  if (recognition.empty())
    // Listening on every address: hand out the one this game reached.
    recognition = options_.listen == "0.0.0.0" ? request.local_addr : options_.listen;
  response.set_content(
      nlohmann::ordered_json{{"updateCode", *code}, {"ipAddress", recognition}}.dump(), kJson);
}

void ServerRoutes::TakeRecord(const httplib::Request& request, httplib::Response& response) {
  if (!records_.Take(request.remote_addr)) {
    response.set_header("Retry-After", "60");
    return Refuse(response, 429, "too many records from this address; slow down");
  }
  auto checked = RecordValidator::Check(request.body);
  if (auto* refusal = std::get_if<RecordValidator::Refusal>(&checked))
    return Refuse(response, refusal->status, refusal->reason);
  try {
    store_.Add(std::get<Record>(checked), NowUtc());
  } catch (const std::exception& error) {
    log_(std::string("store: ") + error.what());
    return Refuse(response, 503, "the record could not be stored; try again later");
  }
  response.set_content("{}", kJson);
}

bool ServerRoutes::SameOrigin(const httplib::Request& request, httplib::Response& response) const {
  // A form posted from another site carries that site's Origin: refused, so no page elsewhere
  // can rename a device or sign someone in or out.
  const std::string origin = request.get_header_value("Origin");
  if (origin.empty()) return true;
  const std::string host = request.get_header_value("Host");
  if (origin == "http://" + host || origin == "https://" + host) return true;
  Refuse(response, 403, "forms are taken from this server's own page only");
  return false;
}

bool ServerRoutes::Admit(const httplib::Request& request, httplib::Response& response, bool api) {
  if (!needsPassword_) {
    if (IsLoopbackHost(request.get_header_value("Host"))) return true;
    Refuse(response, 403, "the page is open to this computer only, by a loopback address");
    return false;
  }
  const auto token = SessionBook::TokenOf(request.get_header_value("Cookie"));
  if (token && sessions_.Valid(*token)) return true;
  if (api) {
    Refuse(response, 401, "sign in first");
  } else {
    response.status = 303;
    response.set_header("Location", "/login");
  }
  return false;
}

void ServerRoutes::InstallPageRedirect(httplib::Server& server) {
  server.Get("/", [this](const httplib::Request& request, httplib::Response& response) {
    std::string host = request.get_header_value("Host");
    if (const std::size_t colon = host.rfind(':');
        colon != std::string::npos && host.find(']', colon) == std::string::npos)
      host = host.substr(0, colon);
    if (host.empty()) host = options_.listen;
    response.status = 301;
    response.set_header("Location",
                        "https://" + host + ":" + std::to_string(options_.tlsPort) + "/");
  });
}

void ServerRoutes::InstallPage(httplib::Server& server) {
  CommonErrors(server);
  // The page runs no script and loads nothing from elsewhere; no other site may frame it (its
  // forms rename devices and sign in).
  server.set_default_headers({{"Content-Security-Policy",
                               "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; "
                               "form-action 'self'; frame-ancestors 'none'; base-uri 'none'"},
                              {"X-Frame-Options", "DENY"},
                              {"X-Content-Type-Options", "nosniff"},
                              {"Referrer-Policy", "no-referrer"}});
  server.Get("/", [this](const httplib::Request& q, httplib::Response& a) { Page(q, a); });
  server.Get("/login", [this](const httplib::Request&, httplib::Response& a) {
    if (!needsPassword_) {
      a.status = 303;
      a.set_header("Location", "/");
      return;
    }
    a.set_content(ProgressPage::LoginHtml(false), kHtml);
  });
  server.Post("/login", [this](const httplib::Request& q, httplib::Response& a) { Login(q, a); });
  server.Post("/logout", [this](const httplib::Request& q, httplib::Response& a) {
    if (!SameOrigin(q, a)) return;
    if (const auto token = SessionBook::TokenOf(q.get_header_value("Cookie")))
      sessions_.Close(*token);
    a.status = 303;
    a.set_header("Location", needsPassword_ ? "/login" : "/");
    a.set_header("Set-Cookie", std::string(SessionBook::kCookie) + "=; Path=/; Max-Age=0");
  });
  server.Post(R"(/devices/(\d+)/name)",
              [this](const httplib::Request& q, httplib::Response& a) { NameDevice(q, a); });
  server.Get("/api/devices", [this](const httplib::Request& q, httplib::Response& a) {
    if (!Admit(q, a, true)) return;
    a.set_content(ProgressJson::Devices(store_.Devices()).dump(), kJson);
  });
  server.Get(R"(/api/devices/(\d+)/days)", [this](const httplib::Request& q, httplib::Response& a) {
    if (!Admit(q, a, true)) return;
    const auto id = IdOf(q.matches[1]);
    const auto device = id ? store_.FindDevice(*id) : std::nullopt;
    if (!device) return Refuse(a, 404, "no such device");
    const DeviceProgress progress(store_.DeviceRecords(device->id));
    a.set_content(ProgressJson::Days(*device, progress, Today()).dump(), kJson);
  });
}

void ServerRoutes::Page(const httplib::Request& request, httplib::Response& response) {
  if (!Admit(request, response, false)) return;
  std::vector<ProgressPage::Section> sections;
  for (const Device& device : store_.Devices())
    sections.push_back({device, DeviceProgress(store_.DeviceRecords(device.id))});
  response.set_header("Cache-Control", "no-store");
  response.set_content(ProgressPage::Html(sections, Today(), needsPassword_), kHtml);
}

void ServerRoutes::Login(const httplib::Request& request, httplib::Response& response) {
  if (!needsPassword_) {
    response.status = 303;
    response.set_header("Location", "/");
    return;
  }
  if (!SameOrigin(request, response)) return;
  if (!logins_.Take(request.remote_addr))
    return Refuse(response, 429, "too many sign-in attempts; wait a minute");
  const std::string password = request.get_param_value("password");
  bool matches = false;
  {
    const auto hash = store_.Setting(kPasswordSetting);
    std::lock_guard lock(hashing_);
    matches = hash && !password.empty() && PasswordHash::Matches(*hash, password);
  }
  if (!matches) {
    log_("sign-in refused from " + request.remote_addr);
    response.status = 401;
    response.set_content(ProgressPage::LoginHtml(true), kHtml);
    return;
  }
  std::string cookie = std::string(SessionBook::kCookie) + "=" + sessions_.Open() +
                       "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" +
                       std::to_string(std::chrono::seconds(SessionBook::kLifetime).count());
  if (options_.Tls()) cookie += "; Secure";
  response.set_header("Set-Cookie", cookie);
  response.status = 303;
  response.set_header("Location", "/");
}

void ServerRoutes::NameDevice(const httplib::Request& request, httplib::Response& response) {
  if (!Admit(request, response, false) || !SameOrigin(request, response)) return;
  const auto id = IdOf(request.matches[1]);
  std::string name = request.get_param_value("name");
  // Names are for people: one line, trimmed, not longer than a few words.
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  const std::size_t first = name.find_first_not_of(' ');
  name =
      first == std::string::npos ? "" : name.substr(first, name.find_last_not_of(' ') - first + 1);
  if (name.size() > 180) return Refuse(response, 400, "the name is too long");
  if (!id || !store_.NameDevice(*id, name)) return Refuse(response, 404, "no such device");
  response.status = 303;
  response.set_header("Location", "/#device-" + std::to_string(*id));
}

}  // namespace tobbel::server
