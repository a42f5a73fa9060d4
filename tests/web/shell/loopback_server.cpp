#include "tests/web/shell/loopback_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace {

constexpr int kMaxConnections = 32;
constexpr auto kLifetime = std::chrono::seconds(30);

// A socket bound to 127.0.0.1 on a port the kernel picks; returns the fd and sets `port`.
int bindLoopback(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    throw std::runtime_error("bind failed");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

std::string loopbackHost(int port) {
  return "127.0.0.1:" + std::to_string(port);
}

}  // namespace

LoopbackServer::LoopbackServer(ServerBehaviour behaviour) : behaviour_(std::move(behaviour)) {
  listenFd_ = bindLoopback(port_);
  if (listen(listenFd_, 8) != 0 || pipe2(stopPipe_, O_CLOEXEC) != 0)
    throw std::runtime_error("listen failed");
  thread_ = std::thread([this] { run(); });
}

LoopbackServer::~LoopbackServer() {
  char stop = 1;
  if (write(stopPipe_[1], &stop, 1) != 1) {
  }
  thread_.join();
  for (int fd : held_) close(fd);
  close(listenFd_);
  close(stopPipe_[0]);
  close(stopPipe_[1]);
}

std::string LoopbackServer::host() const {
  return loopbackHost(port_);
}

std::string LoopbackServer::firstRequest() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return firstRequest_;
}

void LoopbackServer::run() {
  const auto end = std::chrono::steady_clock::now() + kLifetime;
  while (connections_ < kMaxConnections && std::chrono::steady_clock::now() < end) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (poll(fds, 2, 100) < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    serve(fd);
  }
}

void LoopbackServer::serve(int fd) {
  timeval wait{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  std::string request;
  char buf[512];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 8192) {
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, static_cast<size_t>(n));
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (firstRequest_.empty()) firstRequest_ = request;
  }
  if (behaviour_.delayMs > 0) {
    pollfd stop{stopPipe_[0], POLLIN, 0};
    if (poll(&stop, 1, behaviour_.delayMs) > 0) {
      close(fd);
      return;
    }
  }
  size_t sent = 0;
  while (sent < behaviour_.reply.size()) {
    ssize_t n =
        send(fd, behaviour_.reply.data() + sent, behaviour_.reply.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  if (behaviour_.holdOpen) {
    held_.push_back(fd);
  } else {
    close(fd);
  }
}

FullListener::FullListener() {
  listenFd_ = bindLoopback(port_);
  if (listen(listenFd_, 0) != 0) throw std::runtime_error("listen failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  for (int i = 0; i < 16 && !full_; ++i) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) break;
    fillers_.push_back(fd);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) continue;
    if (errno != EINPROGRESS) break;
    pollfd p{fd, POLLOUT, 0};
    full_ = poll(&p, 1, 300) == 0;
  }
}

FullListener::~FullListener() {
  for (int fd : fillers_) close(fd);
  close(listenFd_);
}

std::string FullListener::host() const {
  return loopbackHost(port_);
}

std::string closedPortHost() {
  int port = 0;
  close(bindLoopback(port));
  return loopbackHost(port);
}
