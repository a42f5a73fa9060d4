// The result area's sinks: the listing's runs become styled text in the rich wxTextCtrl.
// RichTextSink buffers the runs of one query and writes them when the query ends (a long
// listing in slices between turns of the event loop), and clears without the toolkit's
// whole-buffer delete, which grows faster than quadratically with the number of styled runs.
// DirectTextSink is the plain way, one AppendText and SetStyle per run, kept as the reference the
// fast sink must agree with.
#pragma once

#include <wx/textctrl.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/styled_runs.h"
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
  // Drops the buffered runs, stops writing a listing still being written and empties the
  // control.
  void clear() override;
  // Puts the insertion point at the start and writes the buffered runs: all of them at once,
  // or, once writeInSlices was called and through the native buffer, the first slice now and
  // the rest a slice at a turn of the event loop, so that the top of a long listing shows at
  // once and the window keeps drawing. The busy cursor is on from the first run until all are
  // written.
  void finish() override;

  // Writes every buffered run now (a listing being written included), leaving the insertion
  // point at the end of the text.
  void flush();
  // Runs not yet in the control; writing() while a listing is written in slices.
  size_t pendingRuns() const { return runs_.pending(); }
  bool writing() const { return writeSource_ != 0; }
  Writer writer() const { return writer_; }

  // From now on a listing of more than `firstRuns` runs is written in slices: `firstRuns` at
  // finish, then `laterRuns` at a time. The first slice fills more than a screen; a later one
  // takes the toolkit some milliseconds to insert and tag, and about as long again to lay out.
  static constexpr size_t kFirstSliceRuns = 4096;
  static constexpr size_t kLaterSliceRuns = 8192;
  void writeInSlices(size_t firstRuns = kFirstSliceRuns, size_t laterRuns = kLaterSliceRuns);

 private:
  struct StyleKey {
    std::string colour;
    bool italic;
    int fontSize;
  };
  int styleIndex(std::string_view colour, bool italic, int fontSize);
  void append(std::string_view text, int style);
  void writeAll(bool toStart);
  void writeSlice(size_t runs, bool frozen);
  void writeThroughTextCtrl(size_t runs, bool frozen);
  void writeThroughNativeBuffer(size_t runs, bool frozen);
  void clearThroughTextCtrl();
  void clearThroughNativeBuffer();
  static int writeLater(void* self);
  void stopWriting();
  void setBusy(bool busy);

  wxTextCtrl& ctrl_;
  const UserSettings& settings_;
  Writer writer_;
  void* nativeBuffer_ = nullptr;  // the control's GtkTextBuffer when writer_ is nativeBuffer
  StyledRuns runs_;
  std::vector<StyleKey> styles_;
  std::vector<wxTextAttr> styleAttrs_;  // one per entry of styles_, for the textCtrl writer
  std::vector<void*> nativeTags_;       // one GtkTextTag per entry of styles_
  void* nativeDefaultTag_ = nullptr;
  size_t firstSliceRuns_ = SIZE_MAX;  // everything at finish until writeInSlices
  size_t laterSliceRuns_ = kLaterSliceRuns;
  unsigned writeSource_ = 0;  // the idle source writing the rest of a listing
  bool busy_ = false;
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
