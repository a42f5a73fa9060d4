// The progress of a build on standard error: while the input is read, a bar with the bytes read
// of the total, uses per second and the time left; after that a line naming the current step.
// Both are redrawn in place on one terminal line.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

class Progress {
 public:
  // Draws nothing unless `enabled` (the builder enables it when standard error is a terminal).
  Progress(std::FILE* terminal, bool enabled);

  // Starts the bar over `totalBytes` bytes of input, timed from now.
  void start(uint64_t totalBytes);
  // Thread-safe: adds `bytes` to the total, for input whose size is known only as it is read.
  void grow(uint64_t bytes) { total_.fetch_add(bytes, std::memory_order_relaxed); }
  // Thread-safe: counts `bytes` more input read and `uses` more uses parsed.
  void add(uint64_t bytes, uint64_t uses);
  // Redraws the bar; call from one thread.
  void draw();
  // Replaces the bar (or an earlier step) by `text`.
  void status(const std::string& text);
  // Clears the line.
  void finish();

  // The bar's text for the given state (no line control characters).
  static std::string barText(uint64_t done, uint64_t total, uint64_t uses, double seconds);

 private:
  std::FILE* terminal_;
  bool enabled_;
  std::atomic<uint64_t> total_{0};
  std::atomic<uint64_t> bytes_{0};
  std::atomic<uint64_t> uses_{0};
  std::chrono::steady_clock::time_point start_;
  bool drawn_ = false;
};

// Runs work() on `threads` threads of the program's pool while the calling thread redraws
// `progress` about five times a second; returns when every call has returned, after a last
// redraw.
void runWithProgress(unsigned threads, const std::function<void()>& work, Progress& progress);
