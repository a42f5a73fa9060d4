// Enter to finished listing in the real window: the program's own start-up on a generated
// database, then a query typed into the entry line and submitted, timed until the toolkit's
// event queue is empty again (layout and first paint included). The database holds 2,000
// entries of five clues, so the query "*" lists 10,000 lines, "A*" about a twentieth of them.
// Needs a display: xvfb-run -a -s '-screen 0 1024x768x24' window_query_bench
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/my_frame.h"
#include "app/my_panel.h"
#include "app/my_text_ctrl.h"
#include "app/startup.h"
#include "db/database_writer.h"
#include "tests/support/testutil.h"

namespace {

std::unique_ptr<testutil::TempDir> scratch;
MyFrame* frame = nullptr;

std::vector<DatabaseRecord> generatedRecords() {
  std::vector<DatabaseRecord> records;
  for (int e = 0; e < 2000; ++e) {
    std::string word;
    for (int n = e, i = 0; i < 5; ++i, n /= 26) word += static_cast<char>('A' + (n * 7 + i) % 26);
    for (int c = 0; c < 5; ++c) {
      DatabaseRecord r;
      r.entry = word;
      r.clue = "Clue " + std::to_string(c) + " for entry number " + std::to_string(e);
      r.useCount = static_cast<uint16_t>(1 + c);
      r.difficultySum = static_cast<uint16_t>(3 * (1 + c));
      r.year = static_cast<int16_t>(1995 + (e + c) % 30);
      r.publisherIndex = static_cast<int8_t>((e + c) % 16);
      records.push_back(std::move(r));
    }
  }
  return records;
}

void drainEvents() {
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
  wxTheApp->ProcessIdle();
  wxYield();
}

void BM_EnterToListing(benchmark::State& state, const char* query) {
  double listed = 0;
  for (auto _ : state) {
    frame->panel().entryCtrl->ChangeValue(query);
    frame->submitQuery();
    drainEvents();
    listed = frame->panel().resultCtrl->GetNumberOfLines();
  }
  state.counters["lines"] = listed;
}

BENCHMARK_CAPTURE(BM_EnterToListing, all, "*")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_EnterToListing, prefix, "A*")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 1;
  prepareApplication(*wxTheApp);
  scratch = std::make_unique<testutil::TempDir>();
  const std::string dataDir = scratch->file("db");
  std::filesystem::create_directory(dataDir);
  if (!writeDatabaseFiles(dataDir, encodeDatabase(layoutDatabase(generatedRecords())))) return 1;
  if (chdir(scratch->path().c_str()) != 0) return 1;
  StartupOptions options;
  options.dataDir = wxString::FromUTF8(dataDir);
  options.updateCheck = [](MyFrame&) {};
  frame = startUp(options);
  drainEvents();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  frame->Destroy();
  drainEvents();
  wxEntryCleanup();
  return 0;
}
