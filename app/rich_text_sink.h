// The result area's sinks: the listing's runs become styled text in the rich wxTextCtrl.
// RichTextSink buffers the runs of one query and writes them when the query ends; in the window
// it shows a long listing while the search still makes it (the first screen at once, the rest a
// slice at a turn of the event loop) and empties a long listing a piece at a time, so that no
// step holds the event loop for long. It clears without the toolkit's whole-buffer delete,
// which grows faster than quadratically with the number of styled runs.
// DirectTextSink is the plain way, one AppendText and SetStyle per run, kept as the reference the
// fast sink must agree with.
#pragma once

#include <wx/textctrl.h>

#include <cstddef>
#include <cstdint>
#include <memory>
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

class BufferEmptying;

class RichTextSink : public ResultSink {
 public:
  // How a flush reaches the control: through the toolkit's own text buffer (tagged inserts,
  // wxGTK only) or through wxTextCtrl calls alone (one AppendText, then SetStyle per run).
  enum class Writer { nativeBuffer, textCtrl };

  // Writes into `ctrl`, taking the font size from `settings` at each run; both must outlive the
  // sink. `writer` falls back to textCtrl where the native buffer cannot be reached.
  RichTextSink(wxTextCtrl& ctrl, const UserSettings& settings,
               Writer writer = Writer::nativeBuffer);
  // Drops what is not written yet; a long listing being emptied is emptied at once.
  ~RichTextSink() override;

  void appendStyled(std::string_view text, std::string_view colour, bool italic) override;
  void lineBreak() override;
  // Drops the buffered runs and the rest of a listing still being made or written, and empties
  // the control: at once, or, in slices and through the native buffer, for a listing of more
  // than Slices::emptyInPiecesLines lines, a piece at a turn of the event loop. The area then
  // shows empty at once, and the first slice of what follows as soon as there is one; the
  // control reads empty, and the rest follows, once the last piece is gone.
  void clear() override;
  // Puts the insertion point at the start and writes the buffered runs: all of them at once,
  // or, once writeInSlices was called and through the native buffer, the first slice now and
  // the rest a slice at a turn of the event loop, so that the top of a long listing shows at
  // once and the window keeps drawing. The busy cursor is on from the first run until all are
  // written.
  void finish() override;
  // In slices and through the native buffer: writes the first slice of what the listing has
  // written so far with the insertion point at the start, and then, at turns of the event loop,
  // asks `rest` for more whenever less than a slice is left to write. Otherwise writes it all now.
  void listRest(std::unique_ptr<PendingListing> rest) override;

  // Ends any emptying and writes every buffered run now, the rest of a listing being made
  // included, leaving the insertion point at the end of the text.
  void flush();
  // Runs not yet in the control.
  size_t pendingRuns() const { return runs_.pending(); }
  // True while a listing is being made or written in slices, or the area emptied in pieces.
  bool writing() const { return workSource_ != 0; }
  // True while the search has more of the listing to make (see listRest).
  bool making() const { return rest_ != nullptr; }
  Writer writer() const { return writer_; }

  // How the sink works with the event loop once writeInSlices is called. A listing of more than
  // `firstRuns` runs is written in slices: `firstRuns` at once, then `laterRuns` at a turn. The
  // first slice fills more than a screen; a later one takes the toolkit some milliseconds to
  // insert and tag, and about as long again to lay out. The text of a listing of more than
  // `emptyInPiecesLines` lines is removed for `pieceMicros` microseconds at a turn.
  struct Slices {
    size_t firstRuns = 4096;
    size_t laterRuns = 8192;
    int emptyInPiecesLines = 20000;
    long pieceMicros = 8000;
  };
  void writeInSlices(const Slices& slices);
  void writeInSlices();  // with the sizes above

 private:
  struct StyleKey {
    std::string colour;
    bool italic;
    int fontSize;
  };
  bool slicing() const { return inSlices_ && writer_ == Writer::nativeBuffer; }
  int styleIndex(std::string_view colour, bool italic, int fontSize);
  void append(std::string_view text, int style);
  void writeAll(bool toStart);
  void writeFirstSlice();
  void writeSlice(size_t runs, bool frozen);
  void writeThroughTextCtrl(size_t runs, bool frozen);
  void writeThroughNativeBuffer(size_t runs, bool frozen);
  void clearThroughTextCtrl();
  void clearThroughNativeBuffer();
  bool emptyInPieces();
  // A piece of the emptying; once the last is gone, the first slice of what follows is written.
  void emptyStep();
  // While the last listing is emptied, the first slice of the next shows at once in the buffer
  // the view shows meanwhile; it is written into the control's buffer when the emptying ends.
  void preview();
  void makeTags();
  void insertSlice(void* buffer, const StyledRuns::Slice& slice);
  // One step of the work between events: a piece of emptying, a part of the listing made, or a
  // slice written. False once nothing is left.
  bool workStep();
  static int work(void* self);
  void startWork();
  void stopWork();
  void setBusy(bool busy);

  wxTextCtrl& ctrl_;
  const UserSettings& settings_;
  Writer writer_;
  void* nativeBuffer_ = nullptr;  // the control's GtkTextBuffer when writer_ is nativeBuffer
  StyledRuns runs_;
  std::unique_ptr<PendingListing> rest_;      // the listing still being made
  std::unique_ptr<BufferEmptying> emptying_;  // the last listing, while removed in pieces
  bool emptied_ = true;                       // nothing written since the area was emptied
  bool previewed_ = false;                    // see preview()
  std::vector<StyleKey> styles_;
  std::vector<wxTextAttr> styleAttrs_;  // one per entry of styles_, for the textCtrl writer
  std::vector<void*> nativeTags_;       // one GtkTextTag per entry of styles_
  void* nativeDefaultTag_ = nullptr;
  bool inSlices_ = false;  // everything at once until writeInSlices
  Slices slices_;
  unsigned workSource_ = 0;  // the idle source doing the work between events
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
