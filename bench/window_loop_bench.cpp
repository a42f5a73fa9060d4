// What a user feels of a query in the real window, timed from inside the toolkit's event loop:
// the program's own start-up on the database in DATADIR, then each QUERY typed and submitted as
// Enter would submit it, with the loop running. For each query it prints
//   first screen  Enter to the first drawing of the result area with the listing in it,
//   idle          Enter to the first moment nothing but idle work is left (the listing written,
//                 laid out and drawn),
//   longest block the longest stretch in which the loop served nothing else, from a 2 ms
//                 timer that stamps every turn it gets,
//   resident      the process's resident memory before Enter and once idle.
// With "--copy", each listing once idle is then selected whole and copied, as Ctrl-A and Ctrl-C
// in the result area would: "copy" is the time the copy holds the loop, "copy MB" the resident
// memory right after it.
// Needs a display: xvfb-run -a -s '-screen 0 1280x1024x24' window_loop_bench DATADIR QUERY...
// Runs in the current directory (the settings file lands there); "--repeat N" runs the list of
// queries N times; "--null-sink" sends the listings nowhere (the search alone).
#include <gtk/gtk.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/malloc_slices.h"
#include "app/my_frame.h"
#include "app/my_panel.h"
#include "app/my_text_ctrl.h"
#include "app/startup.h"
#include "listing/result_sink.h"
#include "search/search.h"

namespace {

struct Measure {
  std::string query;
  gint64 enter = 0;
  gint64 firstScreen = -1;
  gint64 idle = -1;
  gint64 longestBlock = 0;
  long residentBefore = 0;
  long residentAfter = 0;
  int lines = 0;
  gint64 copy = -1;
  long residentCopied = 0;
};

MyFrame* frame = nullptr;
// --null-sink: the listing goes nowhere, which leaves the search's own share of the figures.
class NullSink : public ResultSink {
 public:
  void appendStyled(std::string_view, std::string_view, bool) override {}
  void lineBreak() override {}
  void clear() override {}
  void finish() override {}
} nullSink;
bool useNullSink = false;
bool copyAll = false;
GtkTextView* view = nullptr;
std::vector<std::string> queries;
size_t next = 0;
std::vector<Measure> results;
bool measuring = false;
bool handlerReturned = false;
gint64 lastTick = 0;

long residentBytes() {
  long pages = 0, resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(statm);
  return resident * sysconf(_SC_PAGESIZE);
}

void stamp(gint64 now) {
  if (!measuring) return;
  results.back().longestBlock = std::max(results.back().longestBlock, now - lastTick);
  lastTick = now;
}

gboolean onTick(gpointer) {
  stamp(g_get_monotonic_time());
  return G_SOURCE_CONTINUE;
}

gboolean onDraw(GtkWidget*, cairo_t*, gpointer) {
  if (measuring && results.back().firstScreen < 0 &&
      gtk_text_buffer_get_char_count(gtk_text_view_get_buffer(view)) > 0) {
    results.back().firstScreen = g_get_monotonic_time();
  }
  return FALSE;
}

gboolean startNext(gpointer);
gboolean copyListing(gpointer);

// Reached only when no source of higher priority is ready: the loop has nothing else to do.
gboolean onIdle(gpointer) {
  if (!measuring || !handlerReturned) return G_SOURCE_CONTINUE;
  const gint64 now = g_get_monotonic_time();
  stamp(now);
  Measure& m = results.back();
  // The listing is written, but its first drawing waits for the next frame.
  if (m.firstScreen < 0 && gtk_text_buffer_get_char_count(gtk_text_view_get_buffer(view)) > 0) {
    return G_SOURCE_CONTINUE;
  }
  m.idle = now;
  m.residentAfter = residentBytes();
  m.lines = frame->panel().resultCtrl->GetNumberOfLines();
  measuring = false;
  g_timeout_add(300, copyAll ? copyListing : startNext, nullptr);
  return G_SOURCE_REMOVE;
}

// Select All and Copy, through the same signal as the keyboard's Ctrl-C.
gboolean copyListing(gpointer) {
  Measure& m = results.back();
  wxTextCtrl* result = frame->panel().resultCtrl;
  const gint64 start = g_get_monotonic_time();
  result->SelectAll();
  result->Copy();
  m.copy = g_get_monotonic_time() - start;
  m.residentCopied = residentBytes();
  result->SetSelection(0, 0);
  g_timeout_add(300, startNext, nullptr);
  return G_SOURCE_REMOVE;
}

gboolean startNext(gpointer) {
  if (next == queries.size()) {
    frame->Close(true);
    wxTheApp->ExitMainLoop();
    return G_SOURCE_REMOVE;
  }
  Measure m;
  m.query = queries[next++];
  m.residentBefore = residentBytes();
  MyTextCtrl* entry = frame->panel().entryCtrl;
  entry->ChangeValue(wxString::FromUTF8(m.query));
  results.push_back(m);
  g_idle_add_full(G_PRIORITY_LOW, onIdle, nullptr, nullptr);
  measuring = true;
  handlerReturned = false;
  results.back().enter = lastTick = g_get_monotonic_time();
  wxCommandEvent enter(wxEVT_TEXT_ENTER, entry->GetId());
  enter.SetEventObject(entry);
  entry->GetEventHandler()->ProcessEvent(enter);
  handlerReturned = true;
  stamp(g_get_monotonic_time());
  return G_SOURCE_REMOVE;
}

double ms(gint64 from, gint64 to) {
  return to < 0 ? -1 : (to - from) / 1000.0;
}

class BenchApp : public wxApp {
 public:
  BenchApp(std::string dataDir) : dataDir_(std::move(dataDir)) {}
  bool OnInit() override {
    prepareApplication(*this);
    StartupOptions options;
    options.dataDir = wxString::FromUTF8(dataDir_);
    options.updateCheck = [](MyFrame&) {};
    frame = startUp(options);
    if (useNullSink) frame->session().sink = &nullSink;
    frame->SetSize(900, 700);
    view = GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(frame->panel().resultCtrl->GetHandle())));
    g_signal_connect_after(view, "draw", G_CALLBACK(onDraw), nullptr);
    g_timeout_add(2, onTick, nullptr);
    g_timeout_add(1000, startNext, nullptr);
    return true;
  }

 private:
  std::string dataDir_;
};

}  // namespace

int main(int argc, char** argv) {
  // As the program itself starts (app/main.cpp).
  restartWithMallocSlices(argv);
  int repeat = 1;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
      repeat = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--null-sink") == 0) {
      useNullSink = true;
    } else if (std::strcmp(argv[i], "--copy") == 0) {
      copyAll = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  if (args.size() < 2) {
    std::fprintf(stderr,
                 "usage: window_loop_bench [--repeat N] [--null-sink] [--copy] DATADIR QUERY...\n");
    return 2;
  }
  for (int r = 0; r < repeat; ++r) queries.insert(queries.end(), args.begin() + 1, args.end());
  wxApp::SetInstance(new BenchApp(args[0]));
  int wxArgc = 1;
  char* wxArgv[] = {argv[0], nullptr};
  const int status = wxEntry(wxArgc, wxArgv);
  std::printf("%-12s %8s %12s %10s %14s %14s %14s", "query", "lines", "first screen", "idle",
              "longest block", "resident MB", "after MB");
  if (copyAll) std::printf(" %10s %10s", "copy", "copy MB");
  std::printf("\n");
  for (const Measure& m : results) {
    std::printf("%-12s %8d %10.0f ms %7.0f ms %11.0f ms %14.1f %14.1f", m.query.c_str(), m.lines,
                ms(m.enter, m.firstScreen), ms(m.enter, m.idle), m.longestBlock / 1000.0,
                m.residentBefore / 1048576.0, m.residentAfter / 1048576.0);
    if (copyAll) std::printf(" %7.0f ms %10.1f", m.copy / 1000.0, m.residentCopied / 1048576.0);
    std::printf("\n");
  }
  return status;
}
