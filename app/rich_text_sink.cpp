#include "app/rich_text_sink.h"

#include <malloc.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/utils.h>

#include <algorithm>
#include <string>

#include "app/font_size.h"
#include "app/text_encoding.h"
#include "base/utf8.h"
#include "listing/shown_text.h"

#ifdef WORDLODE_HAVE_GTK
#include "app/buffer_emptying.h"
#include "app/gtk_text_buffer.h"
#else
// Without the native buffer nothing is emptied in pieces.
class BufferEmptying {};
#endif

namespace {

// Text removed per step when the control is emptied: the toolkit's delete of one huge styled
// range is what makes Clear() slow, many small deletes from the end are not.
constexpr long kClearChunkChars = 8192;
constexpr int kClearChunkLines = 64;

// Clearing more lines than this gives the freed memory back to the system.
constexpr int kTrimAfterLines = 20000;

wxColour namedColour(std::string_view name) {
  const wxColour colour = wxTheColourDatabase->Find(wxString::FromUTF8(name.data(), name.size()));
  return colour.IsOk() ? colour : *wxBLACK;
}

wxFont resultFont(int fontSize, bool italic) {
  return wxFont(fontSizeInUse(fontSize), wxFONTFAMILY_MODERN,
                italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                wxEmptyString, wxFONTENCODING_DEFAULT);
}

}  // namespace

wxTextAttr resultRunStyle(std::string_view colour, bool italic, int fontSize) {
  return wxTextAttr(namedColour(colour), *wxWHITE, resultFont(fontSize, italic));
}

wxTextAttr resultDefaultStyle() {
  return wxTextAttr(wxColour(0, 0, 0), wxColour(255, 255, 255), resultFont(10, false));
}

RichTextSink::RichTextSink(wxTextCtrl& ctrl, const UserSettings& settings, Writer writer)
    : ctrl_(ctrl), settings_(settings), writer_(writer) {
#ifdef WORDLODE_HAVE_GTK
  // Taken while the control is not frozen: freezing swaps a dummy buffer into the view.
  if (writer_ == Writer::nativeBuffer) nativeBuffer_ = bufferOf(ctrl_);
#endif
  if (!nativeBuffer_) writer_ = Writer::textCtrl;
}

RichTextSink::~RichTextSink() {
  stopWork();
  rest_.reset();
  emptying_.reset();
  setBusy(false);
}

void RichTextSink::writeInSlices() {
  writeInSlices(Slices());
}

void RichTextSink::writeInSlices(const Slices& slices) {
  inSlices_ = true;
  slices_ = slices;
  slices_.firstRuns = std::max<size_t>(slices_.firstRuns, 1);
  slices_.laterRuns = std::max<size_t>(slices_.laterRuns, 1);
}

int RichTextSink::styleIndex(std::string_view colour, bool italic, int fontSize) {
  for (size_t i = 0; i < styles_.size(); ++i) {
    const StyleKey& key = styles_[i];
    if (key.italic == italic && key.fontSize == fontSize && key.colour == colour) {
      return static_cast<int>(i);
    }
  }
  styles_.push_back({std::string(colour), italic, fontSize});
  return static_cast<int>(styles_.size() - 1);
}

void RichTextSink::setBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    wxBeginBusyCursor();
  } else {
    wxEndBusyCursor();
  }
}

void RichTextSink::append(std::string_view text, int style) {
  if (text.empty()) return;
  setBusy(true);
  // Most runs are printable ASCII, shown as they are: no conversion needed.
  if (showsAsItIs(text)) {
    runs_.append(text, text.size(), style);
    return;
  }
  const std::string shown = shownText(text);
  runs_.append(shown, utf8Length(shown), style);
}

void RichTextSink::appendStyled(std::string_view text, std::string_view colour, bool italic) {
  append(text, styleIndex(colour, italic, fontSizeInUse(settings_.fontSize)));
}

void RichTextSink::lineBreak() {
  append("\n", -1);
}

void RichTextSink::writeAll(bool toStart) {
  stopWork();
  emptying_.reset();
  while (rest_ && rest_->writeMore()) {
  }
  rest_.reset();
  if (!runs_.empty()) writeSlice(runs_.pending(), emptied_);
  emptied_ = false;
  ctrl_.SetInsertionPoint(toStart ? 0 : ctrl_.GetLastPosition());
  setBusy(false);
}

void RichTextSink::flush() {
  if (runs_.empty() && !writing()) return;
  writeAll(false);
}

void RichTextSink::writeFirstSlice() {
  if (!runs_.empty()) {
    // Into an empty area, frozen: the view lays the slice out once, when thawed.
    writeSlice(emptied_ ? slices_.firstRuns : slices_.laterRuns, emptied_);
    emptied_ = false;
  }
  ctrl_.SetInsertionPoint(0);
}

void RichTextSink::finish() {
  if (rest_) return;  // the end of a listing written in slices: the work goes on to write it
  if (!slicing() || (!writing() && runs_.pending() <= slices_.firstRuns)) {
    writeAll(true);
    return;
  }
  if (writing()) {
    preview();
  } else {
    writeFirstSlice();
  }
  startWork();
}

void RichTextSink::listRest(std::unique_ptr<PendingListing> rest) {
  if (!slicing()) {
    ResultSink::listRest(std::move(rest));
    return;
  }
  rest_ = std::move(rest);
  setBusy(true);
  if (writing()) {
    preview();
  } else {
    writeFirstSlice();
  }
  startWork();
}

bool RichTextSink::workStep() {
  if (emptying_) {
    emptyStep();
    return true;
  }
  if (rest_ && runs_.pending() < slices_.laterRuns) {
    if (!rest_->writeMore()) rest_.reset();
    return true;
  }
  if (!runs_.empty()) {
    if (emptied_) {
      writeFirstSlice();
    } else {
      writeSlice(slices_.laterRuns, false);
    }
    return true;
  }
  return false;
}

int RichTextSink::work(void* self) {
  auto* sink = static_cast<RichTextSink*>(self);
  if (sink->workStep()) return 1;  // G_SOURCE_CONTINUE
  sink->workSource_ = 0;
  sink->setBusy(false);
  return 0;  // G_SOURCE_REMOVE
}

void RichTextSink::startWork() {
#ifdef WORDLODE_HAVE_GTK
  if (workSource_ != 0) return;
  // Below the text view's layout and drawing (which then keep up with each slice) and above
  // the toolkit's idle processing.
  workSource_ = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &RichTextSink::work, this, nullptr);
#endif
}

void RichTextSink::stopWork() {
#ifdef WORDLODE_HAVE_GTK
  if (workSource_ != 0) g_source_remove(workSource_);
#endif
  workSource_ = 0;
}

void RichTextSink::clear() {
  rest_.reset();
  runs_.clear();
  emptied_ = true;
  previewed_ = false;
  if (emptyInPieces()) {
    setBusy(true);
    startWork();
    return;
  }
  stopWork();
  setBusy(false);
  if (ctrl_.IsEmpty()) return;
  if (writer_ == Writer::nativeBuffer) {
    clearThroughNativeBuffer();
  } else {
    clearThroughTextCtrl();
  }
}

void RichTextSink::writeSlice(size_t runs, bool frozen) {
  if (writer_ == Writer::nativeBuffer) {
    writeThroughNativeBuffer(runs, frozen);
  } else {
    writeThroughTextCtrl(runs, frozen);
  }
}

void RichTextSink::writeThroughTextCtrl(size_t runs, bool) {
  const StyledRuns::Slice slice = runs_.next(runs);
  const wxString all = wxString::FromUTF8(slice.text.data(), slice.text.size());
  while (styleAttrs_.size() < styles_.size()) {
    const StyleKey& key = styles_[styleAttrs_.size()];
    styleAttrs_.push_back(resultRunStyle(key.colour, key.italic, key.fontSize));
  }
  ctrl_.Freeze();
  const long base = ctrl_.GetLastPosition() - static_cast<long>(slice.charStart);
  ctrl_.AppendText(all);
  // Styling from the last run back keeps each SetStyle near the end of the tagged text; from
  // the first run forward the toolkit's cost grows with everything styled before.
  for (const StyledRuns::Span* span = slice.end; span-- != slice.begin;) {
    if (span->style < 0) continue;
    const uint32_t start = span == slice.begin ? slice.charStart : (span - 1)->charEnd;
    ctrl_.SetStyle(base + start, base + span->charEnd, styleAttrs_[span->style]);
  }
  runs_.markWritten(slice.end - slice.begin);
  // Placing the caret before the view lays the text out again saves it half of that work.
  ctrl_.SetInsertionPoint(0);
  ctrl_.Thaw();
}

void RichTextSink::clearThroughTextCtrl() {
  ctrl_.Freeze();
  for (long last = ctrl_.GetLastPosition(); last > 0; last -= kClearChunkChars) {
    ctrl_.Remove(std::max(0L, last - kClearChunkChars), last);
  }
  ctrl_.Thaw();
}

#ifdef WORDLODE_HAVE_GTK
void RichTextSink::emptyStep() {
  if (emptying_->step(slices_.pieceMicros)) return;
  // The next listing's first slice goes into the buffer while no view lays it out, and shows at
  // once when the view takes the buffer back.
  if (!runs_.empty()) {
    writeSlice(slices_.firstRuns, false);
    emptied_ = false;
  }
  emptying_.reset();
  ctrl_.SetInsertionPoint(0);
}

void RichTextSink::preview() {
  if (!emptying_ || !emptying_->showsOther() || previewed_ || runs_.empty()) return;
  makeTags();
  GtkTextBuffer* buffer = gtk_text_buffer_new(
      gtk_text_buffer_get_tag_table(static_cast<GtkTextBuffer*>(nativeBuffer_)));
  insertSlice(buffer, runs_.next(slices_.firstRuns));
  emptying_->show(buffer);
  g_object_unref(buffer);
  previewed_ = true;
}

bool RichTextSink::emptyInPieces() {
  if (!slicing()) return false;
  if (emptying_) {
    emptying_->extendToEnd();
    return true;
  }
  auto* buffer = static_cast<GtkTextBuffer*>(nativeBuffer_);
  if (gtk_text_buffer_get_line_count(buffer) <= slices_.emptyInPiecesLines) return false;
  emptying_ = std::make_unique<BufferEmptying>(ctrl_, buffer);
  return true;
}

void RichTextSink::makeTags() {
  auto* buffer = static_cast<GtkTextBuffer*>(nativeBuffer_);
  if (!nativeDefaultTag_) nativeDefaultTag_ = createTag(buffer, ctrl_.GetDefaultStyle());
  while (nativeTags_.size() < styles_.size()) {
    const StyleKey& key = styles_[nativeTags_.size()];
    nativeTags_.push_back(createTag(buffer, resultRunStyle(key.colour, key.italic, key.fontSize)));
  }
}

void RichTextSink::insertSlice(void* into, const StyledRuns::Slice& slice) {
  auto* buffer = static_cast<GtkTextBuffer*>(into);
  const gint base = gtk_text_buffer_get_char_count(buffer) - static_cast<gint>(slice.charStart);
  // One insert of the whole slice, then one tag per run from the last run back: a third of the
  // time of a tagged insert per run, and styling backwards keeps each step near the end.
  GtkTextIter end;
  gtk_text_buffer_get_end_iter(buffer, &end);
  gtk_text_buffer_insert(buffer, &end, slice.text.data(), static_cast<gint>(slice.text.size()));
  for (const StyledRuns::Span* span = slice.end; span-- != slice.begin;) {
    auto* tag =
        static_cast<GtkTextTag*>(span->style < 0 ? nativeDefaultTag_ : nativeTags_[span->style]);
    const uint32_t start = span == slice.begin ? slice.charStart : (span - 1)->charEnd;
    GtkTextIter from, to;
    gtk_text_buffer_get_iter_at_offset(buffer, &from, base + static_cast<gint>(start));
    gtk_text_buffer_get_iter_at_offset(buffer, &to, base + static_cast<gint>(span->charEnd));
    gtk_text_buffer_apply_tag(buffer, tag, &from, &to);
  }
}

void RichTextSink::writeThroughNativeBuffer(size_t runs, bool frozen) {
  auto* buffer = static_cast<GtkTextBuffer*>(nativeBuffer_);
  makeTags();
  const StyledRuns::Slice slice = runs_.next(runs);
  // Frozen, the view lets go of the buffer and lays all of it out again when thawed: right for
  // the first slice, into an empty area, wrong for the later ones.
  if (frozen) ctrl_.Freeze();
  {
    HandlersBlocked blocked(buffer, ctrl_);
    insertSlice(buffer, slice);
  }
  runs_.markWritten(slice.end - slice.begin);
  if (frozen) {
    ctrl_.SetInsertionPoint(0);
    ctrl_.Thaw();
  }
}

void RichTextSink::clearThroughNativeBuffer() {
  auto* buffer = static_cast<GtkTextBuffer*>(nativeBuffer_);
  const int lines = gtk_text_buffer_get_line_count(buffer);
  ctrl_.Freeze();
  {
    HandlersBlocked blocked(buffer, ctrl_);
    for (int line = lines; line > 0;) {
      line = std::max(0, line - kClearChunkLines);
      GtkTextIter from, to;
      gtk_text_buffer_get_iter_at_line(buffer, &from, line);
      gtk_text_buffer_get_end_iter(buffer, &to);
      gtk_text_buffer_delete(buffer, &from, &to);
    }
  }
  ctrl_.Thaw();
  // The buffer's memory goes back to the allocator; handing the free pages on to the system
  // is what brings the window's size down again after a long listing.
  if (lines > kTrimAfterLines) malloc_trim(0);
}
#else
void RichTextSink::emptyStep() {
  emptying_.reset();
}
void RichTextSink::preview() {}
bool RichTextSink::emptyInPieces() {
  return false;
}
void RichTextSink::writeThroughNativeBuffer(size_t runs, bool frozen) {
  writeThroughTextCtrl(runs, frozen);
}
void RichTextSink::clearThroughNativeBuffer() {
  clearThroughTextCtrl();
}
#endif

void DirectTextSink::appendStyled(std::string_view text, std::string_view colour, bool italic) {
  const long start = ctrl_.GetLastPosition();
  ctrl_.AppendText(toResultText(text));
  ctrl_.SetStyle(start, ctrl_.GetLastPosition(),
                 resultRunStyle(colour, italic, settings_.fontSize));
}

void DirectTextSink::lineBreak() {
  ctrl_.AppendText("\n");
}

void DirectTextSink::clear() {
  ctrl_.Clear();
}

void DirectTextSink::finish() {
  ctrl_.SetInsertionPoint(0);
}
