// tobbel-server: the game's version check and usage log, and the progress page for adults.
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include "HttpRouter.h"
#include "HttpServer.h"
#include "PasswordHash.h"
#include "RecordStore.h"
#include "ServerLog.h"
#include "ServerOptions.h"
#include "ServerRoutes.h"

namespace {

using namespace tobbel::server;

// Built on first use and then shared by the messages here, the routes, the routers and the server.
ServerLog& Log() {
  static ServerLog log;
  return log;
}

void Say(const std::string& line) {
  Log().Line(line);
}

// The stores of the options: the URL, else SQLite in the data folder.
std::unique_ptr<RecordStore> Store(const ServerOptions& options) {
  return OpenStore(options.database, options.database.empty() ? options.DataDir() : "");
}

// Echo is switched off only at a real terminal whose settings could be saved, since those settings
// are what gets restored afterwards. Piped input is read as it comes.
std::string ReadLine(bool echo) {
  termios saved{};
  const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal && !echo) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  if (terminal && !echo) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The Enter that ended the hidden line was not shown, so the cursor is moved on here.
    std::cerr << "\n";
  }
  // Input piped with CRLF line ends would otherwise make the carriage return part of the password.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

int SetPassword(const ServerOptions& options) {
  // Opened before the prompt, so an exception from opening it ends the command before anything is
  // typed.
  auto store = Store(options);
  const bool terminal = isatty(STDIN_FILENO);
  if (terminal) std::cerr << "New password for the progress page: " << std::flush;
  const std::string password = ReadLine(false);
  if (password.size() < PasswordHash::kMinLength) {
    Say("the password needs at least " + std::to_string(PasswordHash::kMinLength) +
        " characters; nothing changed");
    return 1;
  }
  // Piped input supplies the password once; only someone typing blind is asked to repeat it.
  if (terminal) {
    std::cerr << "The same again: " << std::flush;
    if (ReadLine(false) != password) {
      Say("the two passwords differ; nothing changed");
      return 1;
    }
  }
  store->PutSetting("password", PasswordHash::Make(password));
  Say("password set; signed-in browsers of a running server stay signed in until it restarts");
  return 0;
}

// Every connection is a descriptor: the soft limit is raised to the hard one, and the server
// holds what that allows less a margin for the store and the log.
std::size_t ConnectionsAllowed() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 900;
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    // Read back because the raise may be refused; the sum below must use the limit that really
    // holds.
    getrlimit(RLIMIT_NOFILE, &limit);
  }
  constexpr rlim_t kMargin = 128;
  constexpr rlim_t kMost = 20000;
  // A limit of 1024 gives 1024 - 128 = 896, a limit of 256 gives the flat 128, and 65536 is capped
  // at 20000.
  return static_cast<std::size_t>(
      std::min(kMost, limit.rlim_cur > 2 * kMargin ? limit.rlim_cur - kMargin : kMargin));
}

// Runs from start to shutdown on the main thread: signals, store, password check, listeners,
// start, wait, stop. Returns 1 when the password is missing or a listener fails, both before the
// server starts, and 0 after a stopping signal.
int Serve(const ServerOptions& options) {
  // Blocked before any thread starts, so every thread leaves them to the waiting one below.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGTERM);
  sigaddset(&stopping, SIGINT);
  sigaddset(&stopping, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  // Writing to a connection the other side has closed would otherwise end the whole process;
  // ignored, the write just fails with an error.
  signal(SIGPIPE, SIG_IGN);

  auto store = Store(options);
  ServerRoutes routes(options, *store, Log());
  // Checked before any port is opened, so a page that needs a password is never served without one
  // being set.
  if (routes.NeedsPassword() && !store->Setting("password")) {
    Say(std::string(options.requirePassword
                        ? "--require-password is given"
                        : options.listen + " is not a loopback address, so the page needs a "
                                           "password") +
        ", and none is set: run `tobbel-server set-password` with the same --data-dir or "
        "--database first");
    return 1;
  }

  HttpServer::Limits limits;
  limits.total = ConnectionsAllowed();
  // Workers wait on the store; the store's own connections bound how many work at once.
  HttpServer server(limits, Log(), 32);
  // One router for each listener. With TLS the game port gets the game routes and a redirect, and
  // the page has its own port; without TLS the page shares the game port.
  HttpRouter game(Log());
  HttpRouter page(Log());
  HttpRouter update(Log());
  routes.InstallGame(game);
  try {
    if (options.Tls()) {
      routes.InstallPageRedirect(game);
      routes.InstallPage(page);
      const HttpServer::Tls tls{options.tlsCert, options.tlsKey};
      server.Listen(options.listen, options.tlsPort, page, &tls);
    } else {
      routes.InstallPage(game);
    }
    server.Listen(options.listen, options.port, game);
    // Port 0 means there is no separate update listener, and the startup message leaves it out
    // too.
    if (options.updateInfoPort != 0) {
      routes.InstallUpdateInfo(update);
      server.Listen(options.listen, options.updateInfoPort, update);
    }
  } catch (const std::runtime_error& error) {
    // rfind with position 0 tests only the start of the text, so the hint is added just to
    // failures that begin with "cannot listen".
    Say(std::string(error.what()) + (std::string(error.what()).rfind("cannot listen", 0) == 0
                                         ? "; in use, or not an address of this computer"
                                         : ""));
    return 1;
  }
  server.Start();
  // A colon marks an IPv6 address, which needs brackets to keep it apart from the port: ::1 with
  // port 8080 is shown as [::1]:8080.
  const std::string host =
      options.listen.find(':') != std::string::npos ? "[" + options.listen + "]" : options.listen;
  Say("listening on " + host + ":" + std::to_string(options.port) + " (version check, usage log)" +
      (options.updateInfoPort
           ? ", " + host + ":" + std::to_string(options.updateInfoPort) + " (update info)"
           : "") +
      "; at most " + std::to_string(limits.total) + " connections, " +
      std::to_string(limits.perAddress) + " an address at once");
  Say(std::string("progress page: ") +
      (options.Tls() ? "https://" + host + ":" + std::to_string(options.tlsPort) + "/"
                     : "http://" + host + ":" + std::to_string(options.port) + "/") +
      (routes.NeedsPassword() ? " (with the password)" : " (open to this computer)"));

  int signal = 0;
  // A signal that arrived during startup is still pending because it was blocked, so it is taken
  // here at once rather than lost.
  sigwait(&stopping, &signal);
  Say(std::string("stopping (") + strsignal(signal) + ")");
  // Stopped explicitly while the routers still exist: they are declared after the server, so on
  // return they are destroyed before it.
  server.Stop();
  return 0;
}

}  // namespace

// Exit codes: 2 for a command line that does not parse, 1 for a command that failed, 0 for
// success. Exceptions from the commands end here as one log line.
int main(int argc, char** argv) {
  ServerOptions options;
  try {
    options = ServerOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& error) {
    Say(error.what());
    return 2;
  }
  try {
    switch (options.command) {
      case ServerOptions::Command::kHelp:
        std::cout << ServerOptions::Help();
        return 0;
      case ServerOptions::Command::kVersion:
        std::cout << "tobbel-server " << TOBBEL_VERSION << "\n";
        return 0;
      case ServerOptions::Command::kSetPassword:
        return SetPassword(options);
      case ServerOptions::Command::kServe:
        return Serve(options);
    }
  } catch (const std::exception& error) {
    Say(error.what());
    return 1;
  }
  return 1;
}
