// The result area: the buffered sink must leave exactly what the plain per-run way leaves, also
// when it writes a listing while it is made, clear fast and completely, show every byte of a
// Latin-1 text, copy plain text, and carry the toolkit's log.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <clocale>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/command_ids.h"
#include "app/my_frame.h"
#include "app/my_panel.h"
#include "app/rich_text_sink.h"
#include "app/styled_runs.h"
#include "app/text_encoding.h"
#include "search/search.h"
#include "tests/app/window_helpers.h"

namespace {

using windowtest::resultCtrl;
using windowtest::session;

class ResultArea : public testing::Test {
 protected:
  void SetUp() override {
    windowtest::resetWindow();
    frame_ = new wxFrame(nullptr, wxID_ANY, "sinks");
    fast_ = makeCtrl();
    plain_ = makeCtrl();
  }
  void TearDown() override {
    session().sink = windowSink_;
    frame_->Destroy();
  }
  wxTextCtrl* makeCtrl() {
    auto* ctrl = new wxTextCtrl(frame_, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                wxSize(400, 300), wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH);
    ctrl->SetDefaultStyle(resultDefaultStyle());
    return ctrl;
  }
  // Runs `query` into `sink` as the window would: cleared first, then the search.
  void run(ResultSink& sink, const std::string& query) {
    Session& session = windowtest::session();
    session.sink = &sink;
    sink.clear();
    runQuery(session, query);
    session.sink = windowSink_;
  }

  ResultSink* windowSink_ = session().sink;
  wxFrame* frame_ = nullptr;
  wxTextCtrl* fast_ = nullptr;
  wxTextCtrl* plain_ = nullptr;
};

TEST_F(ResultArea, BufferedSinkLeavesWhatThePlainWayLeaves) {
  UserSettings& s = session().settings;
  struct Case {
    const char* query;
    int fontSize;
    bool themeConflicts;
  };
  // "*" lists every entry (italic theme clue, Latin-1 text, several colours and line breaks).
  const Case cases[] = {{"*", 12, false}, {"L*", 16, true}, {"mxyzzq", 8, false}};
  for (RichTextSink::Writer writer :
       {RichTextSink::Writer::nativeBuffer, RichTextSink::Writer::textCtrl}) {
    RichTextSink sink(*fast_, s, writer);
    DirectTextSink direct(*plain_, s);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "writer " << (writer == RichTextSink::Writer::textCtrl)
                                      << " query " << c.query << " size " << c.fontSize);
      s.fontSize = c.fontSize;
      s.showThemeConflicts = c.themeConflicts;
      run(sink, c.query);
      run(direct, c.query);
      EXPECT_EQ(sink.pendingRuns(), 0u);
      ASSERT_FALSE(plain_->IsEmpty());
      EXPECT_EQ(fast_->GetValue(), plain_->GetValue());
      const auto fastStyles = windowtest::charStyles(*fast_);
      const auto plainStyles = windowtest::charStyles(*plain_);
      ASSERT_EQ(fastStyles.size(), plainStyles.size());
      for (size_t pos = 0; pos < fastStyles.size(); ++pos) {
        ASSERT_TRUE(fastStyles[pos] == plainStyles[pos])
            << "at " << pos << ": " << windowtest::describe(fastStyles[pos]) << " vs "
            << windowtest::describe(plainStyles[pos]);
      }
      EXPECT_EQ(fast_->GetInsertionPoint(), 0);
    }
  }
}

TEST_F(ResultArea, RunsStayBufferedUntilTheQueryEndsAndClearDropsThem) {
  RichTextSink sink(*fast_, session().settings);
  sink.appendStyled("MANED", "BLACK", false);
  sink.lineBreak();
  sink.appendStyled("  12", "DARK ORCHID", true);
  EXPECT_TRUE(fast_->IsEmpty());
  EXPECT_EQ(sink.pendingRuns(), 3u);
  sink.clear();
  sink.finish();
  EXPECT_TRUE(fast_->IsEmpty());

  sink.appendStyled("x", "RED", false);
  sink.flush();
  EXPECT_EQ(fast_->GetValue(), "x");
  wxTextAttr style;
  fast_->GetStyle(0, style);
  EXPECT_EQ(style.GetTextColour(), wxColour(255, 0, 0));
}

TEST_F(ResultArea, ClearEmptiesALongStyledListing) {
  for (RichTextSink::Writer writer :
       {RichTextSink::Writer::nativeBuffer, RichTextSink::Writer::textCtrl}) {
    RichTextSink sink(*fast_, session().settings, writer);
    for (int line = 0; line < 3000; ++line) {
      sink.appendStyled("WORD", "BLACK", false);
      sink.appendStyled("  12", "DARK ORCHID", line % 2 == 0);
      sink.appendStyled(" Clue text", "BLUE", false);
      sink.lineBreak();
    }
    sink.finish();
    EXPECT_EQ(fast_->GetNumberOfLines(), 3001);
    sink.clear();
    EXPECT_TRUE(fast_->IsEmpty());
    EXPECT_EQ(fast_->GetValue(), "");
    fast_->AppendText("after");
    EXPECT_EQ(fast_->GetValue(), "after");
    fast_->Clear();
  }
}

TEST_F(ResultArea, Latin1ClueTextIsShownWhereTheLocaleCannotDecodeIt) {
  windowtest::submit("cafe");
  const wxString shown = resultCtrl()->GetValue();
  EXPECT_NE(shown.Find(wxString::FromUTF8("Caf\xc3\xa9 au lait spot")), wxNOT_FOUND) << shown;
  windowtest::expectShows(*resultCtrl(), windowtest::expectedListing("cafe"));
}

// A NUL once emptied the whole area (the text view refuses the text) and a CR broke its line.
// Each such character now shows as U+FFFD, in its own run only: the other clues of the entry,
// the other entries and the lines stay as they are, in every writer.
TEST_F(ResultArea, TextTheViewWouldRefuseShowsAReplacementCharacterInItsRunOnly) {
  const wxString replacement(wxUniChar(0xFFFD));
  // The expected runs are toResultText's; the texts looked for below say what it must give.
  const windowtest::ExpectedListing expected = windowtest::expectedListing("*");
  const size_t lines = expected.text.Freq('\n') + 1;

  windowtest::submit("*");
  windowtest::expectShows(*resultCtrl(), expected);
  EXPECT_EQ(static_cast<size_t>(resultCtrl()->GetNumberOfLines()), lines);
  const wxString shown = resultCtrl()->GetValue();
  for (const wxString& text :
       {"Nul" + replacement + "inside", "Carriage" + replacement + "return",
        "Line" + replacement + "separated", wxString("Plain clue"), wxString("Like a lion"),
        wxString::FromUTF8("Caf\xc3\xa9 au lait spot")}) {
    EXPECT_NE(shown.Find(text), wxNOT_FOUND) << text.utf8_str();
  }

  RichTextSink sink(*fast_, session().settings, RichTextSink::Writer::textCtrl);
  DirectTextSink direct(*plain_, session().settings);
  for (ResultSink* other : std::initializer_list<ResultSink*>{&sink, &direct}) {
    run(*other, "*");
  }
  windowtest::expectShows(*fast_, expected);
  windowtest::expectShows(*plain_, expected);
}

// Written a slice at a time while more runs are appended, as a listing still being made is, the
// runs come out whole and in order: each slice's text and spans, counted from its first
// character, are the runs appended (a run joining the one before it in the same style).
TEST(StyledRuns, SlicesWrittenWhileRunsAreAppendedGiveTheRunsInOrder) {
  StyledRuns runs;
  std::vector<std::pair<std::string, int>> appended, written;
  const std::string texts[] = {"MANED", " ", "caf\xc3\xa9", "\n", "  12", "x"};
  int next = 0;
  auto appendSome = [&](int count) {
    for (int k = 0; k < count; ++k, ++next) {
      const std::string& text = texts[next % 6];
      const int style = next % 4 == 3 ? (next % 8 == 3 ? -1 : 2) : next % 3;
      const size_t chars = wxString::FromUTF8(text.data(), text.size()).length();
      runs.append(text, chars, style);
      // The last run joins it while it is not written.
      if (appended.size() > written.size() && appended.back().second == style) {
        appended.back().first += text;
      } else {
        appended.emplace_back(text, style);
      }
    }
  };
  auto writeSlice = [&](size_t count) {
    const StyledRuns::Slice s = runs.next(count);
    const wxString all = wxString::FromUTF8(s.text.data(), s.text.size());
    uint32_t from = s.charStart;
    for (const StyledRuns::Span* span = s.begin; span != s.end; ++span) {
      written.emplace_back(all.Mid(from - s.charStart, span->charEnd - from).utf8_str(),
                           span->style);
      from = span->charEnd;
    }
    EXPECT_EQ(from - s.charStart, all.length());
    runs.markWritten(s.end - s.begin);
  };
  for (const int slice : {3, 1, 7, 2, 5, 1, 9}) {
    appendSome(slice + 2);
    writeSlice(slice);
  }
  while (!runs.empty()) writeSlice(4);
  EXPECT_EQ(written, appended);
}

TEST(TextEncoding, ResultTextReplacesWhatWouldBreakOrBlankALine) {
  struct Case {
    std::string bytes;
    wxString shown;
  };
  const wxString r(wxUniChar(0xFFFD));
  const Case cases[] = {
      {"plain\ttab", "plain\ttab"},
      {std::string("a\0b", 3), "a" + r + "b"},
      {"cr\rff\f", "cr" + r + "ff" + r},
      {"NO CLUES\n", "NO CLUES\n"},
      {"\x01\x1f\x7f", r + r + r},
      {"nel\xc2\x85", "nel" + r},
      {"sep\xe2\x80\xa8\xe2\x80\xa9", "sep" + r + r},
      // Not UTF-8: read as Windows-1252, where 0x85 is an ellipsis and 0x81 a C1 control.
      {"caf\xe9 \x85\x81", wxString::FromUTF8("caf\xc3\xa9 \xe2\x80\xa6") + r},
      {"csi \xc2\x9b", "csi " + r},
      {"bidi \xe2\x80\xae\xe2\x81\xa6", "bidi " + r + r},
      {"e\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81\xcc\x81",
       wxString::FromUTF8("e\xcc\x81\xcc\x81\xcc\x81\xcc\x81")},
      {"\xcc\x81x", r + "x"},
      // Noncharacters and characters outside the BMP are text like any other.
      {"a\xef\xbf\xbe\xf4\x8f\xbf\xbf\xf0\x9f\x98\xba",
       wxString("a") + wxUniChar(0xFFFE) + wxUniChar(0x10FFFF) + wxUniChar(0x1F63A)},
      {"", ""},
  };
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C.UTF-8", "C"}) {
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << locale << " '" << c.bytes << "'");
      EXPECT_EQ(toResultText(c.bytes), c.shown);
    }
  }
  std::setlocale(LC_ALL, saved.c_str());
}

// A long listing is written while the search still makes it, a slice at a turn of the event
// loop: the first slice shown at once, the busy cursor on until the last, and the end the same
// as a listing written in one go. A query or a command given meanwhile drops the rest of the old
// listing; given while the old listing is emptied in pieces, the first slice of the new one
// shows at once all the same, and the rest follows once the old one is gone.
TEST_F(ResultArea, LongListingIsWrittenInSlicesUnderTheBusyCursor) {
  RichTextSink& sink = windowtest::mainFrame().sink();
  const RichTextSink::Slices small{5, 3};
  // Every listing of two lines or more emptied in pieces, one delete at a turn.
  const RichTextSink::Slices inPieces{5, 3, 1, 0};
  struct Case {
    const char* name;
    ListingParts parts;
    RichTextSink::Slices slices;
    std::vector<const char*> queries;  // submitted one after the other
    bool waitBetween;  // for each listing to be written before the next query or command
    int toggleAfter;   // a command given before the listing is written, or 0
    bool making;       // the search still makes the last listing then
  };
  // "*n*" lists four entries, "l*" two.
  const Case cases[] = {
      {"one listing made in parts", {1, 2}, small, {"*n*"}, false, 0, true},
      {"one listing made at once", {1000, 1000}, small, {"*n*"}, false, 0, false},
      {"another query before the first is made", {1, 2}, small, {"*n*", "maned"}, false, 0, false},
      {"another query before the first is written",
       {1000, 1000},
       small,
       {"*n*", "maned"},
       false,
       0,
       false},
      {"a command before the listing is made", {1, 1}, small, {"l*"}, false, idShowYear, true},
      {"a query while the last listing is emptied",
       {1, 2},
       inPieces,
       {"*n*", "maned"},
       true,
       0,
       false},
      {"a query while the last listing is made and emptied",
       {1, 2},
       inPieces,
       {"*n*", "l*"},
       false,
       0,
       true},
      {"a command while the listing is emptied", {1, 2}, inPieces, {"*n*"}, true, idShowYear, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    windowtest::resetWindow();
    session().parts = c.parts;
    sink.writeInSlices(c.slices);
    for (size_t k = 0; k < c.queries.size(); ++k) {
      if (k > 0 && c.waitBetween) windowtest::waitForResultArea();
      windowtest::submit(c.queries[k]);
    }
    if (c.toggleAfter) {
      if (c.waitBetween) windowtest::waitForResultArea();
      windowtest::toggle(c.toggleAfter);
    }
    EXPECT_TRUE(sink.writing());
    EXPECT_EQ(sink.making(), c.making);
    EXPECT_TRUE(wxIsBusy());
    const wxString early = windowtest::shownText(*resultCtrl());
    const windowtest::ExpectedListing expected = windowtest::expectedListing(c.queries.back());
    EXPECT_FALSE(early.empty()) << "the first slice is not shown at once";
    EXPECT_TRUE(expected.text.StartsWith(early)) << early.utf8_str();
    EXPECT_LT(early.length(), expected.text.length());
    windowtest::waitForResultArea();
    EXPECT_FALSE(wxIsBusy());
    windowtest::expectShows(*resultCtrl(), expected);
    EXPECT_EQ(windowtest::shownText(*resultCtrl()), expected.text);
    EXPECT_EQ(resultCtrl()->GetInsertionPoint(), 0);
  }
  windowtest::resetWindow();
}

// Emptied in pieces, a long listing leaves the area at once: the view shows nothing from the
// clear on, the control reads empty once the last piece is gone, and the view shows the
// control's own text again. Text written meanwhile (a log line) stays, unless the area is
// cleared again; a sink that goes meanwhile leaves the area empty.
TEST_F(ResultArea, LongListingIsEmptiedInPiecesAndShowsEmptyAtOnce) {
  auto writeLongListing = [this](RichTextSink& sink) {
    for (int line = 0; line < 3000; ++line) {
      sink.appendStyled("WORD", "BLACK", false);
      sink.appendStyled("  12", "DARK ORCHID", line % 2 == 0);
      sink.lineBreak();
    }
    sink.finish();
    windowtest::waitForSink(sink);
    EXPECT_EQ(fast_->GetNumberOfLines(), 3001);
  };
  enum class Meanwhile { nothing, logLine, logLineThenClear, sinkGone };
  for (Meanwhile meanwhile :
       {Meanwhile::nothing, Meanwhile::logLine, Meanwhile::logLineThenClear, Meanwhile::sinkGone}) {
    SCOPED_TRACE(static_cast<int>(meanwhile));
    auto sink = std::make_unique<RichTextSink>(*fast_, session().settings);
    // Listings of more than 100 lines emptied in pieces, one delete of 64 lines at a turn.
    sink->writeInSlices({5, 3, 100, 0});
    writeLongListing(*sink);
    sink->clear();
    EXPECT_TRUE(sink->writing());
    EXPECT_EQ(windowtest::shownText(*fast_), "");
    EXPECT_GT(fast_->GetNumberOfLines(), 100);  // still going
    wxString kept;
    if (meanwhile != Meanwhile::nothing) {
      fast_->AppendText("log line\n");
      kept = "log line\n";
    }
    if (meanwhile == Meanwhile::logLineThenClear) {
      sink->clear();
      kept.clear();
    }
    if (meanwhile == Meanwhile::sinkGone) {
      sink.reset();
    } else {
      windowtest::waitForSink(*sink);
    }
    EXPECT_EQ(fast_->GetValue(), kept);
    EXPECT_EQ(windowtest::shownText(*fast_), kept);
    fast_->AppendText("after");
    EXPECT_EQ(windowtest::shownText(*fast_), kept + "after");
    fast_->Clear();
  }
}

// Copy puts the selected text on the clipboard as one plain UTF-8 text, and offers nothing else:
// the text view's own copy would also offer rich text, made from a copy of the whole tagged
// range.
TEST_F(ResultArea, CopyPutsTheSelectionOnTheClipboardAsPlainUtf8Text) {
  windowtest::submit("*");
  windowtest::waitForResultArea();
  const wxString all = resultCtrl()->GetValue();
  const long cafe = all.Find(wxString::FromUTF8("Caf\xc3\xa9 au"));
  ASSERT_NE(cafe, wxNOT_FOUND);
  struct Case {
    long from, to;
  };
  for (const Case& c : {Case{cafe, cafe + 6}, Case{0, resultCtrl()->GetLastPosition()}}) {
    SCOPED_TRACE(testing::Message() << c.from << "-" << c.to);
    resultCtrl()->SetSelection(c.from, c.to);
    resultCtrl()->Copy();
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    GdkAtom* targets = nullptr;
    gint count = 0;
    ASSERT_TRUE(gtk_clipboard_wait_for_targets(clipboard, &targets, &count));
    std::vector<std::string> names;
    for (gint i = 0; i < count; ++i) {
      gchar* name = gdk_atom_name(targets[i]);
      names.emplace_back(name);
      g_free(name);
    }
    g_free(targets);
    EXPECT_NE(std::find(names.begin(), names.end(), "UTF8_STRING"), names.end());
    for (const std::string& name : names) {
      EXPECT_EQ(name.find("rich-text"), std::string::npos) << name;
    }
    GtkSelectionData* data =
        gtk_clipboard_wait_for_contents(clipboard, gdk_atom_intern("UTF8_STRING", FALSE));
    ASSERT_NE(data, nullptr);
    const std::string copied(reinterpret_cast<const char*>(gtk_selection_data_get_data(data)),
                             gtk_selection_data_get_length(data));
    gtk_selection_data_free(data);
    EXPECT_EQ(copied, std::string(resultCtrl()->GetRange(c.from, c.to).utf8_str()));
    EXPECT_NE(copied.find("Caf\xc3\xa9"), std::string::npos) << copied;
  }
}

// The busy cursor is on while the query runs, from the first run the listing writes to its last.
TEST_F(ResultArea, QueriesRunUnderTheBusyCursor) {
  struct BusyProbe : ResultSink {
    void appendStyled(std::string_view, std::string_view, bool) override { note(); }
    void lineBreak() override { note(); }
    void clear() override {}
    void finish() override { note(); }
    void note() { (wxIsBusy() ? busy : idle)++; }
    int busy = 0, idle = 0;
  } probe;
  session().sink = &probe;
  windowtest::submit("maned");
  windowtest::command(idFirstHistory);
  session().sink = windowSink_;
  EXPECT_GT(probe.busy, 10);
  EXPECT_EQ(probe.idle, 0);
  EXPECT_FALSE(wxIsBusy());
}

// One rule in every locale: UTF-8 as it is, anything else as Windows-1252; what is typed goes
// back as UTF-8, the database's encoding.
TEST(TextEncoding, TheTextRuleInEveryLocaleBothWays) {
  struct Case {
    std::string bytes;
    wxString wide;
    std::string back;  // fromWx(wide)
  };
  const auto utf8 = [](const char* text) { return wxString::FromUTF8(text); };
  const Case cases[] = {
      {"plain", "plain", "plain"},
      {"caf\xc3\xa9", utf8("caf\xc3\xa9"), "caf\xc3\xa9"},
      {"caf\xe9", utf8("caf\xc3\xa9"), "caf\xc3\xa9"},
      {"\x93q\x94 \x80", utf8("\xe2\x80\x9cq\xe2\x80\x9d \xe2\x82\xac"),
       "\xe2\x80\x9cq\xe2\x80\x9d \xe2\x82\xac"},
      {"\xff\xfe", utf8("\xc3\xbf\xc3\xbe"), "\xc3\xbf\xc3\xbe"},
      {"5 \xe2\x82\xac \xf0\x9f\x98\xba", utf8("5 \xe2\x82\xac \xf0\x9f\x98\xba"),
       "5 \xe2\x82\xac \xf0\x9f\x98\xba"},
      {"\x81", utf8("\xc2\x81"), "\xc2\x81"},
      {"", "", ""},
  };
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"C.UTF-8", "C"}) {
    ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << locale << " '" << c.bytes << "'");
      EXPECT_EQ(toWx(c.bytes), c.wide);
      EXPECT_EQ(fromWx(c.wide), c.back);
    }
  }
  std::setlocale(LC_ALL, saved.c_str());
}

// Run under C.UTF-8 and under C (ctest runs the program in both): the result area shows the
// same texts, and what is typed is searched for in UTF-8.
TEST_F(ResultArea, ShowsTheSameTextsInEveryLocale) {
  const wxString r(wxUniChar(0xFFFD));
  const wxString acute(wxUniChar(0x0301));
  windowtest::submit("encoded");
  const wxString shown = resultCtrl()->GetValue();
  for (const wxString& text :
       {wxString::FromUTF8("Caf\xc3\xa9 au lait \xe2\x80\x94 na\xc3\xafve \xe6\x97\xa5"),
        wxString::FromUTF8("\xe2\x80\x9cquotes\xe2\x80\x9d \xe2\x80\x93"), "Right " + r + "to left",
        "CSI " + r + "2J", "Piled e" + acute + acute + acute + acute + "\n"}) {
    EXPECT_NE(shown.Find(text), wxNOT_FOUND) << text.utf8_str() << " in " << shown.utf8_str();
  }
  EXPECT_EQ(resultCtrl()->GetNumberOfLines(), 6) << shown.utf8_str();
  windowtest::expectShows(*resultCtrl(), windowtest::expectedListing("encoded"));

  windowtest::submit(wxString::FromUTF8("encoded : caf\xc3\xa9 au"));
  EXPECT_NE(resultCtrl()->GetValue().Find(wxString::FromUTF8("Caf\xc3\xa9 au lait")), wxNOT_FOUND)
      << resultCtrl()->GetValue().utf8_str();
  EXPECT_EQ(session().currentQuery, "encoded : caf\xc3\xa9 au");
  windowtest::submit(wxString::FromUTF8("encoded : \xe2\x80\x9cquotes"));
  EXPECT_NE(resultCtrl()->GetValue().Find(wxString::FromUTF8("\xe2\x80\x9cquotes")), wxNOT_FOUND);
}

TEST_F(ResultArea, ToolkitLogLinesAppearInTheResultAreaUntilThePanelIsGone) {
  resultCtrl()->Clear();
  wxLogMessage("network unreachable");
  EXPECT_TRUE(resultCtrl()->GetValue().EndsWith("network unreachable\n"))
      << resultCtrl()->GetValue();

  // A second panel takes the log and gives it back when destroyed.
  wxLog* before = wxLog::GetActiveTarget();
  auto* other = new wxFrame(nullptr, wxID_ANY, "other");
  auto* panel = new MyPanel(other, wxPoint(10, 10), wxSize(300, 100), [] {});
  wxTextCtrl* otherResult = panel->resultCtrl;
  wxLogMessage("to the second panel");
  EXPECT_TRUE(otherResult->GetValue().EndsWith("to the second panel\n"));
  EXPECT_NE(wxLog::GetActiveTarget(), before);
  delete panel;
  EXPECT_EQ(wxLog::GetActiveTarget(), before);
  other->Destroy();
}

}  // namespace
