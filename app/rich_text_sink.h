// The result area's sinks: the listing's runs become styled text in the rich wxTextCtrl.
// RichTextSink buffers the runs of one query and writes them in one go when the query ends
// (scrollToStart), and clears without the toolkit's whole-buffer delete, which grows faster
// than quadratically with the number of styled runs. DirectTextSink is the plain way, one
// AppendText and SetStyle per run, kept as the reference the fast sink must agree with.
#pragma once

#include <wx/textctrl.h>

#include <cstddef>
#include <string_view>
#include <vector>

#include "listing/result_sink.h"
#include "settings/user_settings.h"

// The style of one run: `colour` from the toolkit's colour database, white background, the
// fixed-pitch ("modern") font of `fontSize` points, italic or upright, normal weight, not
// underlined, no face name, default encoding. The size is fontSizeInUse(fontSize).
wxTextAttr resultRunStyle(std::string_view colour, bool italic, int fontSize);

// The default style of the result control: black on white, 10-point fixed-pitch upright font.
wxTextAttr resultDefaultStyle();

class RichTextSink : public ResultSink {
 public:
  // How a flush reaches the control: through the toolkit's own text buffer (tagged inserts,
  // wxGTK only) or through wxTextCtrl calls alone (one AppendText, then SetStyle per run).
  enum class Writer { nativeBuffer, textCtrl };

  // Writes into `ctrl`, taking the font size from `settings` at each run; both must outlive the
  // sink. `writer` falls back to textCtrl where the native buffer cannot be reached.
  RichTextSink(wxTextCtrl& ctrl, const UserSettings& settings,
               Writer writer = Writer::nativeBuffer);
  ~RichTextSink() override;

  void appendStyled(std::string_view text, std::string_view colour, bool italic) override;
  void lineBreak() override;
  // Drops the buffered runs and empties the control.
  void clear() override;
  // Writes the buffered runs, then puts the insertion point at the start.
  void finish() override;

  // Writes the buffered runs now, leaving the insertion point at the end of the text.
  void flush();
  size_t pendingRuns() const { return runs_.size(); }
  Writer writer() const { return writer_; }

 private:
  struct Run {
    wxString text;
    int style;  // index into styles_, or -1 for a line break in the default style
  };
  struct StyleKey {
    std::string colour;
    bool italic;
    int fontSize;
  };
  int styleIndex(std::string_view colour, bool italic, int fontSize);
  void writeThroughTextCtrl(bool toStart);
  void writeThroughNativeBuffer(bool toStart);
  void clearThroughTextCtrl();
  void clearThroughNativeBuffer();

  wxTextCtrl& ctrl_;
  const UserSettings& settings_;
  Writer writer_;
  void* nativeBuffer_ = nullptr;  // the control's GtkTextBuffer when writer_ is nativeBuffer
  std::vector<Run> runs_;
  std::vector<StyleKey> styles_;
  std::vector<wxTextAttr> styleAttrs_;  // one per entry of styles_, for the textCtrl writer
  std::vector<void*> nativeTags_;       // one GtkTextTag per entry of styles_
  void* nativeDefaultTag_ = nullptr;
};

// One AppendText and one SetStyle per run, as the toolkit offers it; nothing is buffered.
class DirectTextSink : public ResultSink {
 public:
  DirectTextSink(wxTextCtrl& ctrl, const UserSettings& settings)
      : ctrl_(ctrl), settings_(settings) {}
  void appendStyled(std::string_view text, std::string_view colour, bool italic) override;
  void lineBreak() override;
  void clear() override;
  void finish() override;

 private:
  wxTextCtrl& ctrl_;
  const UserSettings& settings_;
};
