// Small servers on 127.0.0.1 for the update check's tests: an HTTP responder with a fixed reply,
// a listener that accepts and stays silent, one whose accept queue is full, and a closed port.
// Each serves a bounded number of connections for a bounded time and stops by itself.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ServerBehaviour {
  std::string reply;      // written as is after the request has been read
  int delayMs = 0;        // wait this long before replying
  bool holdOpen = false;  // keep the connection open after the reply until the server stops
};

class LoopbackServer {
 public:
  explicit LoopbackServer(ServerBehaviour behaviour);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // "127.0.0.1:PORT"
  std::string host() const;
  // Connections accepted so far; a client that has read its reply has been counted.
  int connections() const { return connections_; }
  // The first request received ("" before any).
  std::string firstRequest() const;

 private:
  void run();
  void serve(int fd);

  ServerBehaviour behaviour_;
  int listenFd_ = -1;
  int port_ = 0;
  int stopPipe_[2] = {-1, -1};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::string firstRequest_;
  std::vector<int> held_;
  std::thread thread_;
};

// A listener with a backlog of 0 that never accepts, filled with connections until a further
// connection request gets no answer: a client's connect then waits in vain.
class FullListener {
 public:
  FullListener();
  ~FullListener();
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;
  std::string host() const;
  // True once a connection request was seen to go unanswered.
  bool full() const { return full_; }

 private:
  int listenFd_ = -1;
  int port_ = 0;
  bool full_ = false;
  std::vector<int> fillers_;
};

// "127.0.0.1:PORT" of a port that was just free and has no listener.
std::string closedPortHost();
