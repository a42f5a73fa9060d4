#include "tools/builder/progress.h"

#include "base/parallel.h"

namespace {

std::string megabytes(uint64_t bytes) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return buf;
}

std::string minutesSeconds(double seconds) {
  const auto s = static_cast<long>(seconds + 0.5);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  return buf;
}

}  // namespace

Progress::Progress(std::FILE* terminal, bool enabled)
    : terminal_(terminal), enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

void Progress::start(uint64_t totalBytes) {
  total_ = totalBytes;
  bytes_ = 0;
  uses_ = 0;
  start_ = std::chrono::steady_clock::now();
}

void Progress::add(uint64_t bytes, uint64_t uses) {
  bytes_.fetch_add(bytes, std::memory_order_relaxed);
  uses_.fetch_add(uses, std::memory_order_relaxed);
}

std::string Progress::barText(uint64_t done, uint64_t total, uint64_t uses, double seconds) {
  constexpr int kWidth = 30;
  const double fraction = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
  const int filled = static_cast<int>(fraction * kWidth);
  std::string text = "[";
  text.append(static_cast<size_t>(filled), '#');
  text.append(static_cast<size_t>(kWidth - filled), '-');
  char buf[96];
  std::snprintf(buf, sizeof buf, "] %3d%%  ", static_cast<int>(fraction * 100));
  text += buf;
  text += megabytes(done) + " / " + megabytes(total);
  const double rate = seconds > 0 ? static_cast<double>(uses) / seconds : 0;
  std::snprintf(buf, sizeof buf, "  %.2f M uses/s", rate / 1e6);
  text += buf;
  if (done > 0 && seconds > 0) {
    const double left = seconds * static_cast<double>(total - done) / static_cast<double>(done);
    text += "  " + minutesSeconds(left) + " left";
  }
  return text;
}

void Progress::draw() {
  if (!enabled_) return;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const std::string text = barText(bytes_.load(), total_, uses_.load(), seconds);
  // "\r" and erase-to-end keep the bar on one line however its width changes.
  std::fprintf(terminal_, "\r%s\033[K", text.c_str());
  std::fflush(terminal_);
  drawn_ = true;
}

void Progress::status(const std::string& text) {
  if (!enabled_) return;
  std::fprintf(terminal_, "\r%s\033[K", text.c_str());
  std::fflush(terminal_);
  drawn_ = true;
}

void Progress::finish() {
  if (!enabled_ || !drawn_) return;
  std::fprintf(terminal_, "\r\033[K");
  std::fflush(terminal_);
  drawn_ = false;
}

void runWithProgress(unsigned threads, const std::function<void()>& work, Progress& progress) {
  runInParallelWhile(
      threads, threads, [&](unsigned) { work(); }, std::chrono::milliseconds(200),
      [&] { progress.draw(); });
  progress.draw();
}
