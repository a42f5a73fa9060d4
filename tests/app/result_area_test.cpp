// The result area: the buffered sink must leave exactly what the plain per-run way leaves, clear
// fast and completely, show every byte of a Latin-1 text, and carry the toolkit's log.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <clocale>
#include <string>
#include <vector>

#include "app/command_ids.h"
#include "app/my_frame.h"
#include "app/my_panel.h"
#include "app/rich_text_sink.h"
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
  windowtest::ExpectedListing expected = windowtest::expectedListing("*");
  const size_t lines = expected.text.Freq('\n') + 1;
  for (const wxString& bad :
       {wxString(wxUniChar(0)), wxString("\r"), wxString(wxUniChar(0x2028))}) {
    ASSERT_NE(expected.text.Find(bad), wxNOT_FOUND) << "the test database lost its odd texts";
    expected.text.Replace(bad, replacement);
  }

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
      // Not UTF-8: read as Latin-1, where 0x85 is a control character too.
      {"caf\xe9\x85", wxString::FromUTF8("caf\xc3\xa9") + r},
      {"", ""},
  };
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.bytes << "'");
    EXPECT_EQ(toResultText(c.bytes), c.shown);
  }
  std::setlocale(LC_ALL, saved.c_str());
}

// A long listing is written a slice at a turn of the event loop: the first slice at once, the
// busy cursor on until the last, and the end the same as a listing written in one go. A query
// or a command given meanwhile drops the rest of the old listing.
TEST_F(ResultArea, LongListingIsWrittenInSlicesUnderTheBusyCursor) {
  RichTextSink& sink = windowtest::mainFrame().sink();
  sink.writeInSlices(5, 3);
  struct Case {
    const char* name;
    std::vector<const char*> queries;  // submitted one after the other without waiting
    int toggleAfter;                   // a command given before the listing is written, or 0
  };
  const Case cases[] = {
      {"one listing", {"l*"}, 0},
      {"another query before the first is written", {"l*", "maned"}, 0},
      {"a command before the listing is written", {"maned"}, idShowYear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    windowtest::resetWindow();
    for (const char* query : c.queries) windowtest::submit(query);
    if (c.toggleAfter) windowtest::toggle(c.toggleAfter);
    EXPECT_TRUE(sink.writing());
    EXPECT_TRUE(wxIsBusy());
    const wxString early = resultCtrl()->GetValue();
    const windowtest::ExpectedListing expected = windowtest::expectedListing(c.queries.back());
    EXPECT_TRUE(expected.text.StartsWith(early)) << early.utf8_str();
    EXPECT_LT(early.length(), expected.text.length());
    windowtest::waitForResultArea();
    EXPECT_FALSE(wxIsBusy());
    windowtest::expectShows(*resultCtrl(), expected);
    EXPECT_EQ(resultCtrl()->GetInsertionPoint(), 0);
  }
  sink.writeInSlices();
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

TEST(TextEncoding, LocaleFirstThenLatin1BothWays) {
  struct Case {
    const char* locale;
    std::string bytes;
    wxString wide;
    std::string back;  // fromWx(wide)
  };
  const wxString eAcute = wxString::FromUTF8("\xc3\xa9");
  const wxString euro = wxString::FromUTF8("\xe2\x82\xac");
  const Case cases[] = {
      {"C.UTF-8", "plain", "plain", "plain"},
      {"C.UTF-8", "caf\xc3\xa9", "caf" + eAcute, "caf\xc3\xa9"},
      {"C.UTF-8", "caf\xe9", "caf" + eAcute, "caf\xc3\xa9"},
      {"C.UTF-8", "\xff\xfe", wxString::FromUTF8("\xc3\xbf\xc3\xbe"), "\xc3\xbf\xc3\xbe"},
      {"C.UTF-8", "5 \xe2\x82\xac", "5 " + euro, "5 \xe2\x82\xac"},
      {"C", "caf\xe9", "caf" + eAcute, "caf\xe9"},
      {"C", "", "", ""},
  };
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.locale << " '" << c.bytes << "'");
    ASSERT_NE(std::setlocale(LC_ALL, c.locale), nullptr);
    EXPECT_EQ(toWx(c.bytes), c.wide);
    EXPECT_EQ(fromWx(c.wide), c.back);
  }
  // A character the locale cannot encode and Latin-1 cannot hold.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(fromWx("a" + euro), "a?");
  std::setlocale(LC_ALL, saved.c_str());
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
