#include "app/http_get.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

struct AddrInfoFree {
  void operator()(addrinfo* ai) const { freeaddrinfo(ai); }
};

// Waits for `events` on `fd` until `deadline`; false on time-out or error.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    int n = poll(&p, 1, static_cast<int>(left.count()));
    if (n > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
    if (n < 0 && errno != EINTR) return false;
  }
}

bool splitHost(const std::string& host, std::string& name, std::string& port) {
  size_t colon = host.rfind(':');
  if (!host.empty() && host.front() == '[') {  // [v6 address] or [v6 address]:port
    size_t close = host.find(']');
    if (close == std::string::npos) return false;
    name = host.substr(1, close - 1);
    if (close + 1 == host.size()) {
      port = "80";
      return true;
    }
    if (host[close + 1] != ':') return false;
    colon = close + 1;
  } else if (colon == std::string::npos) {
    name = host;
    port = "80";
    return !name.empty();
  } else {
    name = host.substr(0, colon);
  }
  port = host.substr(colon + 1);
  if (name.empty() || port.empty() || port.size() > 5) return false;
  for (char c : port)
    if (c < '0' || c > '9') return false;
  return true;
}

int connectWithin(const addrinfo* ai, Clock::time_point deadline) {
  int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
  if (fd < 0) return -1;
  if (connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
    int error = 0;
    socklen_t len = sizeof error;
    if (errno != EINPROGRESS || !waitFor(fd, POLLOUT, deadline) ||
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
      close(fd);
      return -1;
    }
  }
  return fd;
}

bool sendAll(int fd, std::string_view data, Clock::time_point deadline) {
  while (!data.empty()) {
    ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n > 0) {
      data.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char a = text[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

struct ReplyHead {
  bool complete = false;  // the blank line after the headers has arrived
  size_t bodyStart = 0;
  bool hasLength = false;
  size_t length = 0;
};

ReplyHead readHead(std::string_view reply) {
  ReplyHead head;
  size_t end = reply.find("\r\n\r\n");
  size_t sep = 4;
  size_t bare = reply.find("\n\n");
  if (bare < end) {
    end = bare;
    sep = 2;
  }
  if (end == std::string_view::npos) return head;
  head.complete = true;
  head.bodyStart = end + sep;
  std::string_view headers = reply.substr(0, end);
  for (size_t pos = headers.find('\n'); pos != std::string_view::npos;
       pos = headers.find('\n', pos + 1)) {
    std::string_view line = headers.substr(pos + 1);
    if (!startsWithNoCase(line, "content-length:")) continue;
    line.remove_prefix(15);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    size_t value = 0, digits = 0;
    // Any length past the read limit means the same: read up to the limit.
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') {
      value = std::min(value * 10 + static_cast<size_t>(line[digits++] - '0'), kMaxReplyBytes + 1);
    }
    if (digits > 0) {
      head.hasLength = true;
      head.length = value;
    }
  }
  return head;
}

// The status line must read "HTTP/x.y 2nn".
bool isSuccess(std::string_view reply) {
  if (reply.substr(0, 5) != "HTTP/") return false;
  size_t space = reply.find(' ');
  if (space == std::string_view::npos || space > 16 || reply.size() < space + 4) return false;
  std::string_view code = reply.substr(space + 1, 3);
  return code[0] == '2' && code[1] >= '0' && code[1] <= '9' && code[2] >= '0' && code[2] <= '9' &&
         (reply.size() == space + 4 || reply[space + 4] == ' ' || reply[space + 4] == '\r' ||
          reply[space + 4] == '\n');
}

// Names under the reserved top-level domain "invalid" never resolve, so the resolver is not
// even asked: a build without an update server fails at once and sends nothing anywhere.
bool isReservedInvalid(std::string_view name) {
  if (!name.empty() && name.back() == '.') name.remove_suffix(1);
  constexpr std::string_view tld = "invalid";
  if (name.size() < tld.size() || !startsWithNoCase(name.substr(name.size() - tld.size()), tld))
    return false;
  return name.size() == tld.size() || name[name.size() - tld.size() - 1] == '.';
}

std::optional<std::string> fetch(const std::string& host, const std::string& path,
                                 Clock::time_point deadline) {
  std::string name, port;
  if (!splitHost(host, name, port) || isReservedInvalid(name)) return std::nullopt;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), port.c_str(), &hints, &found) != 0) return std::nullopt;
  std::unique_ptr<addrinfo, AddrInfoFree> addresses(found);

  int fd = -1;
  for (const addrinfo* ai = found; ai && fd < 0; ai = ai->ai_next) fd = connectWithin(ai, deadline);
  if (fd < 0) return std::nullopt;
  Socket socket(fd);

  const std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + host +
                              "\r\nAccept: text/plain\r\nConnection: close\r\n\r\n";
  if (!sendAll(fd, request, deadline)) return std::nullopt;

  std::string reply;
  char buf[1024];
  ReplyHead head;
  while (reply.size() < kMaxReplyBytes) {
    if (head.complete && head.hasLength && reply.size() - head.bodyStart >= head.length) break;
    ssize_t n = recv(fd, buf, std::min(sizeof buf, kMaxReplyBytes - reply.size()), 0);
    if (n > 0) {
      reply.append(buf, static_cast<size_t>(n));
      if (!head.complete) head = readHead(reply);
    } else if (n == 0) {
      break;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!waitFor(fd, POLLIN, deadline)) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (!head.complete || !isSuccess(reply)) return std::nullopt;
  std::string body = reply.substr(head.bodyStart);
  if (head.hasLength && body.size() > head.length) body.resize(head.length);
  return body;
}

struct Outcome {
  std::mutex mutex;
  std::condition_variable ready;
  bool done = false;
  std::optional<std::string> body;
};

}  // namespace

std::optional<std::string> httpGetBody(const std::string& host, const std::string& path,
                                       std::chrono::milliseconds timeout) {
  const Clock::time_point deadline = Clock::now() + timeout;
  auto outcome = std::make_shared<Outcome>();
  try {
    std::thread([outcome, host, path, deadline] {
      std::optional<std::string> body = fetch(host, path, deadline);
      std::lock_guard<std::mutex> lock(outcome->mutex);
      outcome->body = std::move(body);
      outcome->done = true;
      outcome->ready.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  std::unique_lock<std::mutex> lock(outcome->mutex);
  if (!outcome->ready.wait_until(lock, deadline, [&] { return outcome->done; }))
    return std::nullopt;
  return std::move(outcome->body);
}
