// How long the result area takes to be cleared and refilled with a long listing: the buffered
// sink through the GTK buffer and through wxTextCtrl calls, and the plain per-run way for
// comparison. Needs a display: xvfb-run -a -s '-screen 0 1024x768x24' result_area_bench
//
// "fill" is clear plus the runs plus the flush at the end of the query; "idle" adds the time the
// toolkit then spends until its event queue is empty (layout and the first paint).
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include <chrono>
#include <memory>

#include "app/rich_text_sink.h"
#include "settings/user_settings.h"

namespace {

wxFrame* frame = nullptr;
wxTextCtrl* ctrl = nullptr;
UserSettings settings;

// Seven runs a line, as the listing writes them with every column shown.
void writeListing(ResultSink& sink, int lines) {
  for (int i = 0; i < lines; ++i) {
    sink.appendStyled(i % 5 == 0 ? "MANED (11)" : "          ", "BLACK", i % 5 != 0);
    sink.appendStyled("  12", "DARK ORCHID", false);
    sink.appendStyled(" Th+", "RED", false);
    sink.appendStyled(" NYT", "DARK GREEN", false);
    sink.appendStyled(" 08", "BLACK", false);
    sink.appendStyled(" Like a lion, in a way", i % 3 ? "BLUE" : "ORANGE", i % 7 == 0);
    sink.appendStyled(" LIONS", "MAGENTA", false);
    sink.lineBreak();
  }
  sink.finish();
}

void drainEvents() {
  while (wxTheApp->Pending()) wxTheApp->Dispatch();
  wxTheApp->ProcessIdle();
  wxYield();
}

enum Way { nativeBuffer, textCtrl, direct };

void BM_ClearAndFill(benchmark::State& state) {
  const Way way = static_cast<Way>(state.range(0));
  const int lines = static_cast<int>(state.range(1));
  std::unique_ptr<ResultSink> sink;
  if (way == direct) {
    sink = std::make_unique<DirectTextSink>(*ctrl, settings);
  } else {
    sink = std::make_unique<RichTextSink>(
        *ctrl, settings,
        way == nativeBuffer ? RichTextSink::Writer::nativeBuffer : RichTextSink::Writer::textCtrl);
  }
  ctrl->Clear();
  writeListing(*sink, lines);  // the area holds a listing when the next query starts
  drainEvents();
  double fillSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    sink->clear();
    writeListing(*sink, lines);
    fillSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    drainEvents();
  }
  state.counters["fill_s"] = benchmark::Counter(fillSeconds / state.iterations());
  state.counters["lines"] = lines;
  ctrl->Clear();
  drainEvents();
}

BENCHMARK(BM_ClearAndFill)
    ->ArgNames({"way", "lines"})
    ->Args({nativeBuffer, 10000})
    ->Args({nativeBuffer, 50000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
// The slow ways once each: wxTextCtrl calls only (without the GTK headers), and per run.
BENCHMARK(BM_ClearAndFill)
    ->ArgNames({"way", "lines"})
    ->Args({textCtrl, 10000})
    ->Args({textCtrl, 50000})
    ->Args({direct, 2000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 1;
  frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(700, 550));
  ctrl = new wxTextCtrl(frame, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                        wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH);
  ctrl->SetDefaultStyle(resultDefaultStyle());
  frame->Show();
  drainEvents();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  frame->Destroy();
  drainEvents();
  wxEntryCleanup();
  return 0;
}
