// A job that runs beside its caller for long, on a thread of its own: the pool's threads run
// the caller's own splits and a split returns only when all its parts are done, so a job that
// outlasts many splits would take one of their threads away for all that time. The thread is
// detached and the job's end is waited for through the job, so a process that ends while one
// runs (a child that exits, a program that dies with a message) leaves no thread unjoined.
#pragma once

#include <functional>
#include <memory>

class BackgroundJob {
 public:
  BackgroundJob() = default;
  // Waits for the job started, if any.
  ~BackgroundJob();
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  // Starts `job` on a thread of its own and returns at once, after waiting for an earlier job.
  // False, with `job` destroyed unrun, when no thread can be started.
  bool start(std::function<void()> job);
  // Returns once the job started has finished and what it held is destroyed; at once when
  // there is none.
  void wait();

 private:
  struct State;
  std::shared_ptr<State> state_;  // shared with the job's thread
};
