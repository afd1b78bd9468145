// tobbel-server: the game's version check and usage log, and the progress page for adults.
#include <httplib.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "LoopbackAddress.h"
#include "PasswordHash.h"
#include "RecordStore.h"
#include "ServerOptions.h"
#include "ServerRoutes.h"

namespace {

using namespace tobbel::server;

void Say(const std::string& line) {
  std::cerr << "tobbel-server: " << line << std::endl;
}

// The stores of the options: the URL, else SQLite in the data folder.
std::unique_ptr<RecordStore> Store(const ServerOptions& options) {
  return OpenStore(options.database, options.database.empty() ? options.DataDir() : "");
}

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
    std::cerr << "\n";
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

int SetPassword(const ServerOptions& options) {
  auto store = Store(options);
  const bool terminal = isatty(STDIN_FILENO);
  if (terminal) std::cerr << "New password for the progress page: " << std::flush;
  const std::string password = ReadLine(false);
  if (password.size() < PasswordHash::kMinLength) {
    Say("the password needs at least " + std::to_string(PasswordHash::kMinLength) +
        " characters; nothing changed");
    return 1;
  }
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

int Serve(const ServerOptions& options) {
  // Blocked before any thread starts, so every thread leaves them to the waiting one below.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGTERM);
  sigaddset(&stopping, SIGINT);
  sigaddset(&stopping, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  signal(SIGPIPE, SIG_IGN);

  auto store = Store(options);
  ServerRoutes routes(options, *store, Say);
  if (routes.NeedsPassword() && !store->Setting("password")) {
    Say(std::string(options.requirePassword
                        ? "--require-password is given"
                        : options.listen + " is not a loopback address, so the page needs a "
                                           "password") +
        ", and none is set: run `tobbel-server set-password` with the same --data-dir or "
        "--database first");
    return 1;
  }

  struct Listener {
    std::unique_ptr<httplib::Server> server;
    int port;
    std::string what;
  };
  std::vector<Listener> listeners;
  const auto pool = [] { return new httplib::ThreadPool(32); };
  auto game = std::make_unique<httplib::Server>();
  routes.InstallGame(*game);
  if (options.Tls()) {
    routes.InstallPageRedirect(*game);
    auto page =
        std::make_unique<httplib::SSLServer>(options.tlsCert.c_str(), options.tlsKey.c_str());
    if (!page->is_valid()) {
      Say("cannot load the TLS certificate " + options.tlsCert + " and key " + options.tlsKey);
      return 1;
    }
    routes.InstallPage(*page);
    listeners.push_back({std::move(page), options.tlsPort, "progress page (https)"});
  } else {
    routes.InstallPage(*game);
  }
  listeners.insert(listeners.begin(), {std::move(game), options.port, "version check, usage log"});
  if (options.updateInfoPort != 0) {
    auto update = std::make_unique<httplib::Server>();
    routes.InstallUpdateInfo(*update);
    listeners.push_back({std::move(update), options.updateInfoPort, "update info"});
  }
  for (auto& listener : listeners) {
    listener.server->new_task_queue = pool;
    int socket = -1;
    // SO_REUSEADDR alone: a restart takes the port at once, but a second server on the same
    // port fails instead of sharing it (SO_REUSEPORT would split the games between the two).
    listener.server->set_socket_options([&socket](int fd) {
      socket = fd;
      const int yes = 1;
      setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    if (!listener.server->bind_to_port(options.listen, listener.port)) {
      Say("cannot listen on " + options.listen + ":" + std::to_string(listener.port) +
          " (in use, or not an address of this computer)");
      return 1;
    }
    // The library's queue of waiting connections is a handful; a school's devices arrive
    // together after the bell. Listening again only sets the queue's length.
    if (socket >= 0) ::listen(socket, SOMAXCONN);
  }
  std::vector<std::thread> threads;
  std::atomic<int> ended{0};
  for (auto& listener : listeners)
    threads.emplace_back([&server = *listener.server, &ended] {
      server.listen_after_bind();
      ++ended;
    });
  // A stop before a server runs would be lost: it is not taken until every one runs.
  for (auto& listener : listeners)
    while (!listener.server->is_running() && ended == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (ended > 0) {
    // One listener gave up at once: a server missing a port is not "listening".
    Say("a listener stopped as it started; not serving");
    for (auto& listener : listeners)
      listener.server->stop();
    for (auto& thread : threads)
      thread.join();
    return 1;
  }
  const std::string host =
      options.listen.find(':') != std::string::npos ? "[" + options.listen + "]" : options.listen;
  Say("listening on " + host + ":" + std::to_string(options.port) + " (version check, usage log)" +
      (options.updateInfoPort
           ? ", " + host + ":" + std::to_string(options.updateInfoPort) + " (update info)"
           : ""));
  Say(std::string("progress page: ") +
      (options.Tls() ? "https://" + host + ":" + std::to_string(options.tlsPort) + "/"
                     : "http://" + host + ":" + std::to_string(options.port) + "/") +
      (routes.NeedsPassword() ? " (with the password)" : " (open to this computer)"));

  int signal = 0;
  sigwait(&stopping, &signal);
  Say(std::string("stopping (") + strsignal(signal) + ")");
  for (auto& listener : listeners)
    listener.server->stop();
  for (auto& thread : threads)
    thread.join();
  return 0;
}

}  // namespace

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
