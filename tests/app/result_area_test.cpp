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
