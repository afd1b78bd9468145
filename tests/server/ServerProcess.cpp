/*
 * Starts tobbel-server as a child process on a free port and makes HTTP clients that talk to it.
 * The constructor first asks the system for a port, then passes it on with the store's flags and
 * any extra ones, and blocks until the server reports its progress page on stderr or the wait
 * fails. Callers must check Started() before they use a client, since a failed start does not
 * throw here.
 */
#include "ServerProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tobbel::test {

int ServerProcess::FreePort(const char* host) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  inet_pton(AF_INET, host, &address.sin_addr);
  socklen_t size = sizeof address;
  // The port in address is still 0 here, which lets the system pick a free one; getsockname then
  // writes the chosen port back into address.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error(std::string("no free port on ") + host);
  }
  ::close(fd);
  // The port is held in network byte order and must be turned round before use as a number.
  return ntohs(address.sin_port);
}

ServerProcess::ServerProcess(std::vector<std::string> store, std::vector<std::string> more,
                             const std::string& host)
    : host_(host), port_(FreePort(host.c_str())) {
  std::vector<std::string> args{"--listen",           host, "--port", std::to_string(port_),
                                "--update-info-port", "0"};
  args.insert(args.end(), store.begin(), store.end());
  args.insert(args.end(), more.begin(), more.end());
  process_ = std::make_unique<ChildProcess>(Program(), args);
  started_ = process_->WaitForStderr("progress page:");
}

httplib::Client ServerProcess::Client() const {
  // Each call makes a new client with its own connection, so threads can each take one.
  httplib::Client client(host_, port_);
  client.set_connection_timeout(10);
  client.set_read_timeout(30);
  return client;
}

}  // namespace tobbel::test
