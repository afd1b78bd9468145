/*
 * Answers the HTTP requests of the game and of the progress page on top of a record store. The
 * Install methods bind paths to handlers that capture this object, so it has to outlive the
 * routers, as the store and the log have to outlive it. Handlers that show or change device data
 * first pass Admit, and those that change it also pass SameOrigin; both write the answer
 * themselves when they say no, so the handler just returns. Page, Devices and Days turn a failed
 * read into a 503 through Unreadable. Limiters, sessions and the hashing lock are shared by all
 * requests.
 */
#include "ServerRoutes.h"

#include <algorithm>
#include <ctime>

#include "DeviceName.h"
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

// Eighteen digits at most keep the value below 10^18, which fits a long long, so stoll cannot
// overflow. Signs, spaces and an empty text give nullopt.
std::optional<long long> IdOf(const std::string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  for (const char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoll(text);
}

std::string Dump(const nlohmann::ordered_json& json) {
  // Whatever the store holds, the answer is UTF-8: a bad byte is shown replaced, not a 500.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The "page" parameter: a page number from 1, 1 when it is missing or no number.
long long PageOf(const HttpRequest& request) {
  const auto page = IdOf(request.Param("page"));
  return page && *page > 0 ? *page : 1;
}

// Rounds up, with at least one page for an empty store: 101 devices at 100 a page give (101 + 99)
// / 100 = 2, and 0 devices give 1. Callers clamp the asked page to this, so the offset stays
// within the last page.
long long Pages(long long total, long long perPage) {
  return std::max(1LL, (total + perPage - 1) / perPage);
}

// The device's progress, read a record at a time.
DeviceProgress ProgressOf(RecordStore& store, long long id) {
  DeviceProgress progress;
  store.EachRecord(id, [&](const StoredRecord& record) { progress.Add(record); });
  progress.Finish();
  return progress;
}

void Refuse(HttpResponse& response, int status, const std::string& reason) {
  HttpRouter::Refuse(response, status, reason);
}

// 303 makes the browser fetch the location with GET, so reloading the page after a form does not
// post the form again.
void SeeOther(HttpResponse& response, const std::string& location) {
  response.status = 303;
  response.SetHeader("Location", location);
}

}  // namespace

// The limiter callbacks keep this and use log_ and options_ when they fire; both are initialised
// before the limiters. A listening address that is not loopback needs a password whatever
// requirePassword says.
ServerRoutes::ServerRoutes(const ServerOptions& options, RecordStore& store, ServerLog& log)
    : options_(options),
      store_(store),
      log_(log),
      versions_(options.minVersion, options.latestVersion),
      needsPassword_(options.requirePassword || !IsLoopback(options.listen)),
      records_(options.rateLimit,
               [this](const std::string& address) {
                 log_.Folded("rate limit " + address,
                             "rate limit: " + address + " sends records faster than " +
                                 std::to_string(static_cast<long long>(options_.rateLimit)) +
                                 " a minute; refusing until it slows down");
               }),
      logins_(kLoginsPerMinute, [this](const std::string& address) {
        log_.Folded("sign-in limit " + address,
                    "rate limit: " + address + " tries to sign in too often");
      }) {}

// The date in the server's local time zone, whereas NowUtc stamps stored records in UTC.
// localtime_r fills a local tm, so handlers on several threads share no buffer.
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

void ServerRoutes::InstallGame(HttpRouter& router) {
  router.Add(
      "GET", "/logServer/log/ai/IPV",
      [this](const HttpRequest& q, HttpResponse& a) { VersionCheck(q, a); },
      HttpRouter::Work::kQuick);
  router.Add(
      "POST", "/logServer/log/ai/Tobbel",
      [this](const HttpRequest& q, HttpResponse& a) { TakeRecord(q, a); },
      HttpRouter::Work::kBlocking, "record over 64 KB");
}

void ServerRoutes::InstallUpdateInfo(HttpRouter& router) {
  router.Add(
      "POST", "/logServer/log/ai/UpdateInfo",
      [](const HttpRequest&, HttpResponse& a) { a.SetContent("{}", kJson); },
      HttpRouter::Work::kQuick);
}

void ServerRoutes::VersionCheck(const HttpRequest& request, HttpResponse& response) {
  if (!request.HasParam("currVersion")) return Refuse(response, 400, "currVersion is missing");
  const auto code = versions_.CodeFor(request.Param("currVersion"));
  if (!code)
    return Refuse(response, 400, "currVersion is no version (whole numbers joined by dots)");
  // A set recognition address wins. When it is empty, Parse has made sure that a serving process
  // listens on an IPv4 address, so listen can be handed out as it is.
  std::string recognition = options_.recognition;
  if (recognition.empty())
    // Listening on every address: hand out the one this game reached.
    recognition = options_.listen == "0.0.0.0" ? request.localAddress : options_.listen;
  response.SetContent(
      nlohmann::ordered_json{{"updateCode", *code}, {"ipAddress", recognition}}.dump(), kJson);
}

// Counts the request against the sender's rate before looking at the body, so a flood costs no
// checking or store work. The {} answer is given only after Add has returned. On a failure the
// game gets 503, and the log's outage lasts until a later success calls Over.
void ServerRoutes::TakeRecord(const HttpRequest& request, HttpResponse& response) {
  if (!records_.Take(request.remoteAddress)) {
    response.SetHeader("Retry-After", "60");
    return Refuse(response, 429, "too many records from this address; slow down");
  }
  auto checked = RecordValidator::Check(request.body);
  if (auto* refusal = std::get_if<RecordValidator::Refusal>(&checked))
    return Refuse(response, refusal->status, refusal->reason);
  try {
    store_.Add(std::get<Record>(checked), NowUtc());
  } catch (const std::exception& error) {
    log_.Outage("store",
                std::string("store: ") + error.what() + "; answering 503 until it works again",
                request.received);
    return Refuse(response, 503, "the record could not be stored; try again later");
  }
  log_.Over("store", request.received);
  response.SetContent("{}", kJson);
}

void ServerRoutes::Unreadable(const HttpRequest& request, HttpResponse& response,
                              const std::exception& error) {
  log_.Outage("store",
              std::string("store: ") + error.what() + "; answering 503 until it works again",
              request.received);
  // Drops whatever the handler had already put in the answer, so no header or content of a
  // half-made page goes out with the 503.
  response = HttpResponse{};
  Refuse(response, 503, "the records cannot be read now; try again later");
}

bool ServerRoutes::SameOrigin(const HttpRequest& request, HttpResponse& response) const {
  // A form posted from another site carries that site's Origin: refused, so no page elsewhere
  // can rename a device or sign someone in or out.
  const std::string origin = request.Header("Origin");
  // A request without an Origin passes; one with the value "null" does not, as it matches neither
  // form below. Both schemes are compared because the page is served over HTTP or HTTPS, and Host
  // carries any port that is not the default, just as Origin does.
  if (origin.empty()) return true;
  const std::string host = request.Header("Host");
  if (origin == "http://" + host || origin == "https://" + host) return true;
  Refuse(response, 403, "forms are taken from this server's own page only");
  return false;
}

// Without a password, the Host header must name a loopback address: a foreign site whose name
// resolves to this computer would reach the server, but its requests carry that site's name. With
// a password, the cookie's session decides; api picks a plain 401 for programs over a redirect to
// the sign-in form for browsers.
bool ServerRoutes::Admit(const HttpRequest& request, HttpResponse& response, bool api) {
  if (!needsPassword_) {
    if (IsLoopbackHost(request.Header("Host"))) return true;
    Refuse(response, 403, "the page is open to this computer only, by a loopback address");
    return false;
  }
  const auto token = SessionBook::TokenOf(request.Header("Cookie"));
  if (token && sessions_.Valid(*token)) return true;
  if (api)
    Refuse(response, 401, "sign in first");
  else
    SeeOther(response, "/login");
  return false;
}

void ServerRoutes::InstallPageRedirect(HttpRouter& router) {
  router.Add(
      "GET", "/",
      [this](const HttpRequest& request, HttpResponse& response) {
        std::string host = request.Header("Host");
        // Cuts off the port but not part of an IPv6 address: in "[::1]:25608" no bracket follows
        // the last colon, so the port goes; in "[::1]" one does, so the host is kept.
        if (const std::size_t colon = host.rfind(':');
            colon != std::string::npos && host.find(']', colon) == std::string::npos)
          host = host.substr(0, colon);
        if (host.empty()) host = options_.listen;
        response.status = 301;
        response.SetHeader("Location",
                           "https://" + host + ":" + std::to_string(options_.tlsPort) + "/");
      },
      HttpRouter::Work::kQuick);
}

void ServerRoutes::InstallPage(HttpRouter& router) {
  // The page runs no script and loads nothing from elsewhere; no other site may frame it (its
  // forms rename devices and sign in).
  router.SetDefaultHeaders({{"Content-Security-Policy",
                             "default-src 'none'; style-src 'unsafe-inline'; img-src 'self'; "
                             "form-action 'self'; frame-ancestors 'none'; base-uri 'none'"},
                            {"X-Frame-Options", "DENY"},
                            {"X-Content-Type-Options", "nosniff"},
                            {"Referrer-Policy", "no-referrer"}});
  router.Add("GET", "/", [this](const HttpRequest& q, HttpResponse& a) { Page(q, a); });
  router.Add(
      "GET", "/login",
      [this](const HttpRequest&, HttpResponse& a) {
        if (!needsPassword_) return SeeOther(a, "/");
        a.SetContent(ProgressPage::LoginHtml(false), kHtml);
      },
      HttpRouter::Work::kQuick);
  router.Add("POST", "/login", [this](const HttpRequest& q, HttpResponse& a) { Login(q, a); });
  router.Add(
      "POST", "/logout",
      [this](const HttpRequest& q, HttpResponse& a) {
        if (!SameOrigin(q, a)) return;
        if (const auto token = SessionBook::TokenOf(q.Header("Cookie"))) sessions_.Close(*token);
        SeeOther(a, needsPassword_ ? "/login" : "/");
        // Max-Age=0 makes the browser drop the cookie; name and Path have to match those set in
        // Login, or it would keep the old one.
        a.SetHeader("Set-Cookie", std::string(SessionBook::kCookie) + "=; Path=/; Max-Age=0");
      },
      HttpRouter::Work::kQuick);
  router.Add("POST", "/devices/{id}/name",
             [this](const HttpRequest& q, HttpResponse& a) { NameDevice(q, a); });
  router.Add("POST", "/devices/{id}/delete",
             [this](const HttpRequest& q, HttpResponse& a) { DeleteDevice(q, a); });
  router.Add("GET", "/api/devices",
             [this](const HttpRequest& q, HttpResponse& a) { Devices(q, a); });
  router.Add("GET", "/api/devices/{id}/days",
             [this](const HttpRequest& q, HttpResponse& a) { Days(q, a); });
}

void ServerRoutes::DeleteDevice(const HttpRequest& request, HttpResponse& response) {
  // Asked twice: the page's button leads to a question, and only its answer deletes.
  if (!Admit(request, response, false) || !SameOrigin(request, response)) return;
  const auto id = IdOf(request.pathId);
  const auto device = id ? store_.FindDevice(*id) : std::nullopt;
  if (!device) return Refuse(response, 404, "no such device");
  if (request.Param("confirm") != "yes") {
    response.SetHeader("Cache-Control", "no-store");
    return response.SetContent(ProgressPage::DeleteHtml(*device), kHtml);
  }
  // False when another request deleted the device since FindDevice. The count logged below is the
  // one FindDevice read, as the records are gone by then.
  if (!store_.DeleteDevice(device->id)) return Refuse(response, 404, "no such device");
  log_.Line("deleted the records of device " + std::to_string(device->id) + " (" +
            std::to_string(device->records) + " records) at the request of " +
            request.remoteAddress);
  SeeOther(response, "/");
}

void ServerRoutes::Devices(const HttpRequest& request, HttpResponse& response) {
  if (!Admit(request, response, true)) return;
  try {
    const long long total = store_.DeviceCount();
    const long long pages = Pages(total, kApiDevicesPerPage);
    // With 250 devices there are 3 pages, so page=9 becomes 3 and reads from offset 200. The Link
    // header names the next page until the last one is reached, which lets a client follow it to
    // the end.
    const long long page = std::min(PageOf(request), pages);
    response.SetContent(Dump(ProgressJson::Devices(store_.DevicePage(
                            (page - 1) * kApiDevicesPerPage, kApiDevicesPerPage))),
                        kJson);
    response.SetHeader("X-Total-Count", std::to_string(total));
    if (page < pages)
      response.SetHeader("Link",
                         "</api/devices?page=" + std::to_string(page + 1) + ">; rel=\"next\"");
  } catch (const std::runtime_error& error) {
    return Unreadable(request, response, error);
  }
  log_.Over("store", request.received);
}

void ServerRoutes::Days(const HttpRequest& request, HttpResponse& response) {
  if (!Admit(request, response, true)) return;
  const auto id = IdOf(request.pathId);
  try {
    const auto device = id ? store_.FindDevice(*id) : std::nullopt;
    if (!device) return Refuse(response, 404, "no such device");
    const DeviceProgress progress = ProgressOf(store_, device->id);
    response.SetContent(Dump(ProgressJson::Days(*device, progress, Today(), PageOf(request))),
                        kJson);
  } catch (const std::runtime_error& error) {
    return Unreadable(request, response, error);
  }
  log_.Over("store", request.received);
}

// Chooses what to show: a device parameter wins, a store with exactly one device shows it
// directly, and otherwise the list comes up. The HTML is built in full inside the try and put into
// the response after it, so a store failure midway leaves no partial page.
void ServerRoutes::Page(const HttpRequest& request, HttpResponse& response) {
  if (!Admit(request, response, false)) return;
  std::string html;
  try {
    const long long total = store_.DeviceCount();
    std::optional<long long> id;
    if (request.HasParam("device")) {
      id = IdOf(request.Param("device"));
      if (!id) return Refuse(response, 404, "no such device");
    } else if (total == 1) {
      // One device, as in a family: its page at once.
      if (const auto only = store_.DevicePage(0, 1); !only.empty()) id = only[0].id;
    }
    if (id) {
      const auto device = store_.FindDevice(*id);
      if (!device) return Refuse(response, 404, "no such device");
      html = ProgressPage::DeviceHtml(*device, ProgressOf(store_, device->id), Today(),
                                      needsPassword_, total > 1);
    } else {
      const long long pages = Pages(total, ProgressPage::kDevicesPerPage);
      const long long page = std::min(PageOf(request), pages);
      html = ProgressPage::ListHtml(store_.DevicePage((page - 1) * ProgressPage::kDevicesPerPage,
                                                      ProgressPage::kDevicesPerPage),
                                    page, pages, total, needsPassword_);
    }
  } catch (const std::runtime_error& error) {
    return Unreadable(request, response, error);
  }
  log_.Over("store", request.received);
  response.SetHeader("Cache-Control", "no-store");
  response.SetContent(std::move(html), kHtml);
}

// The checks run from cheap to costly: the origin, then the attempt limit, and only then the hash,
// which is slow and large in memory by design. A successful sign-in counts as an attempt as well,
// since Take runs before the password is looked at.
void ServerRoutes::Login(const HttpRequest& request, HttpResponse& response) {
  if (!needsPassword_) return SeeOther(response, "/");
  if (!SameOrigin(request, response)) return;
  if (!logins_.Take(request.remoteAddress))
    return Refuse(response, 429, "too many sign-in attempts; wait a minute");
  const std::string password = request.Param("password");
  bool matches = false;
  {
    const auto hash = store_.Setting(kPasswordSetting);
    std::lock_guard lock(hashing_);
    // No stored hash means no password can match, and an empty one is turned down without hashing.
    matches = hash && !password.empty() && PasswordHash::Matches(*hash, password);
  }
  if (!matches) {
    log_.Folded("sign-in " + request.remoteAddress,
                "sign-in refused from " + request.remoteAddress);
    response.status = 401;
    response.SetContent(ProgressPage::LoginHtml(true), kHtml);
    return;
  }
  // Max-Age comes from kLifetime, 12 hours or 43200 seconds, so browser and SessionBook drop the
  // session at about the same time. HttpOnly hides the token from scripts, and SameSite=Strict
  // keeps it off requests started by other sites.
  std::string cookie = std::string(SessionBook::kCookie) + "=" + sessions_.Open() +
                       "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" +
                       std::to_string(std::chrono::seconds(SessionBook::kLifetime).count());
  // Browsers generally do not return a Secure cookie over plain HTTP, so it is set only with TLS;
  // otherwise a sign-in would not last.
  if (options_.Tls()) cookie += "; Secure";
  response.SetHeader("Set-Cookie", cookie);
  SeeOther(response, "/");
}

// The name is checked before the id, so a bad name gives 400 even for an unknown device. The store
// reports whether a row was there to rename, which saves a separate lookup.
void ServerRoutes::NameDevice(const HttpRequest& request, HttpResponse& response) {
  if (!Admit(request, response, false) || !SameOrigin(request, response)) return;
  const auto id = IdOf(request.pathId);
  const auto name = DeviceName::FromForm(request.Param("name"));
  if (auto* refusal = std::get_if<DeviceName::Refusal>(&name))
    return Refuse(response, 400, refusal->reason);
  if (!id || !store_.NameDevice(*id, std::get<std::string>(name)))
    return Refuse(response, 404, "no such device");
  SeeOther(response, "/?device=" + std::to_string(*id));
}

}  // namespace tobbel::server
