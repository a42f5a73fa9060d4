#include "base/background_job.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

struct BackgroundJob::State {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
};

BackgroundJob::~BackgroundJob() {
  wait();
}

bool BackgroundJob::start(std::function<void()> job) {
  wait();
  auto state = std::make_shared<State>();
  try {
    // The thread holds the state too, so the state outlives the thread's last touch of it
    // whichever of the two lets go first. What the job holds goes before it is done.
    std::thread([state, job = std::move(job)]() mutable {
      job();
      job = nullptr;
      std::lock_guard<std::mutex> hold(state->mutex);
      state->done = true;
      state->finished.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  state_ = std::move(state);
  return true;
}

void BackgroundJob::wait() {
  if (!state_) return;
  std::unique_lock<std::mutex> hold(state_->mutex);
  state_->finished.wait(hold, [&] { return state_->done; });
  hold.unlock();
  state_.reset();
}
