/*
 * Turns the server's argument list into a checked ServerOptions value, and supplies the help text
 * and the data folder. Parse walks the arguments once, a later option overwriting an earlier one,
 * then tests the rules that span several options, since these can only be judged when the whole
 * line has been read. A refusal is thrown as std::invalid_argument, so the caller gets either a
 * complete set of options or none. DataDir reads the environment when it is called, not during
 * Parse, so a missing folder only matters to a caller that needs one.
 */
#include "ServerOptions.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <stdexcept>

#include "VersionRule.h"

namespace tobbel::server {

namespace {

// stoi stops at the first character that is not part of the number, so used is compared with the
// whole length: "80x" gives 80 with used 2 of 3 and is refused. An empty text has used equal to
// its size, and is caught by port still being -1.
int PortOf(const std::string& flag, const std::string& text, bool zeroAllowed) {
  std::size_t used = 0;
  int port = -1;
  try {
    port = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || port < (zeroAllowed ? 0 : 1) || port > 65535)
    throw std::invalid_argument(flag + ": \"" + text + "\" is no port (1 to 65535)");
  return port;
}

// inet_pton takes only the dotted form with four numbers, so host names and short forms such as
// "127.1" are refused.
bool IsIpv4(const std::string& text) {
  in_addr address{};
  return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool IsIp(const std::string& text) {
  in6_addr address{};
  return IsIpv4(text) || inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

}  // namespace

std::string ServerOptions::Help() {
  return R"(Usage: tobbel-server [OPTION]...
       tobbel-server set-password [--data-dir DIR | --database URL]
Answers the game's version check, stores its usage records and shows the progress page.

  --listen ADDR          address to listen on (127.0.0.1); a non-loopback address needs a
                         password (set-password)
  --port N               the game's port: version check, usage records, page (25608)
  --update-info-port N   the update-info port (19032; 0: not served)
  --data-dir DIR         where the SQLite store lives ($XDG_DATA_HOME/tobbel-server)
  --database URL         postgresql://USER@HOST/DB for PostgreSQL (its password in ~/.pgpass,
                         not in the URL), or sqlite:PATH
  --recognition IPV4     the recognition address handed to games (the listening address)
  --min-version V        games below V are told they are too old ("10002")
  --latest-version V     games below V are offered an update ("10001")
  --require-password     ask for the password on a loopback address too
  --tls-cert FILE, --tls-key FILE
                         serve the page over HTTPS on --tls-port; the game's port then
                         serves the game only
  --tls-port N           the page's HTTPS port (25609)
  --rate-limit N         usage records a minute per client address (600; 0: no limit)
  --help, --version

set-password reads the new password from the terminal (or one line of standard input) and
stores its Argon2 hash in the store the other options name.
)";
}

ServerOptions ServerOptions::Parse(const std::vector<std::string>& args) {
  ServerOptions options;
  std::size_t i = 0;
  if (!args.empty() && args[0] == "set-password") {
    options.command = Command::kSetPassword;
    i = 1;
  }
  bool tlsPortGiven = false;
  for (; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> inlineValue;
    // Splits at the first '=' only, so "--database=sqlite:a=b" gives the flag --database and the
    // value "sqlite:a=b".
    if (const std::size_t eq = flag.find('=');
        flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    }
    // Called only by options that take a value. Without an inline value it moves i on to the next
    // argument, so the loop does not read that value as an option, and it takes the argument as it
    // stands even when it begins with dashes.
    const auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw std::invalid_argument(flag + " needs a value");
      return args[++i];
    };
    if (flag == "--help" || flag == "-h") {
      // Parsing goes on after --help and --version, so the rest of the line is still checked and
      // the last of the two wins.
      options.command = Command::kHelp;
    } else if (flag == "--version") {
      options.command = Command::kVersion;
    } else if (flag == "--listen") {
      options.listen = value();
      if (!IsIp(options.listen))
        throw std::invalid_argument("--listen: \"" + options.listen + "\" is no IP address");
    } else if (flag == "--port") {
      options.port = PortOf(flag, value(), false);
    } else if (flag == "--update-info-port") {
      options.updateInfoPort = PortOf(flag, value(), true);
    } else if (flag == "--tls-port") {
      options.tlsPort = PortOf(flag, value(), false);
      tlsPortGiven = true;
    } else if (flag == "--data-dir") {
      options.dataDir = value();
    } else if (flag == "--database") {
      options.database = value();
    } else if (flag == "--recognition") {
      options.recognition = value();
      if (!IsIpv4(options.recognition))
        throw std::invalid_argument("--recognition: \"" + options.recognition +
                                    "\" is no IPv4 address");
    } else if (flag == "--min-version") {
      options.minVersion = value();
    } else if (flag == "--latest-version") {
      options.latestVersion = value();
    } else if (flag == "--require-password") {
      options.requirePassword = true;
    } else if (flag == "--tls-cert") {
      options.tlsCert = value();
    } else if (flag == "--tls-key") {
      options.tlsKey = value();
    } else if (flag == "--rate-limit") {
      const std::string text = value();
      std::size_t used = 0;
      try {
        options.rateLimit = std::stod(text, &used);
      } catch (const std::exception&) {
        used = 0;
      }
      if (used != text.size() || options.rateLimit < 0)
        throw std::invalid_argument("--rate-limit: \"" + text + "\" is no count");
    } else {
      throw std::invalid_argument("unknown option " + flag + " (see --help)");
    }
  }
  // Checked here so that a wrong bound stops the start, not the first game.
  (void)VersionRule(options.minVersion, options.latestVersion);
  if (options.tlsCert.empty() != options.tlsKey.empty())
    throw std::invalid_argument("--tls-cert and --tls-key go together");
  // The port has a default, so only tlsPortGiven can tell a port the user asked for from the
  // preset one.
  if (tlsPortGiven && !options.Tls())
    throw std::invalid_argument("--tls-port needs --tls-cert and --tls-key");
  if (options.Tls() && options.tlsPort == options.port)
    throw std::invalid_argument("--tls-port must differ from --port: the game speaks plain HTTP");
  // The listening address stands in for an empty recognition, which works only for IPv4. Commands
  // that do not serve skip this, so set-password accepts --listen ::1 alone.
  if (options.recognition.empty() && !IsIpv4(options.listen) && options.command == Command::kServe)
    throw std::invalid_argument("--recognition is needed when --listen is not an IPv4 address");
  return options;
}

std::string ServerOptions::DataDir() const {
  if (!dataDir.empty()) return dataDir;
  // An XDG_DATA_HOME that is set but empty counts as unset, and HOME is tried next.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/tobbel-server";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/tobbel-server";
  throw std::invalid_argument("no data folder: set --data-dir, XDG_DATA_HOME or HOME");
}

}  // namespace tobbel::server
