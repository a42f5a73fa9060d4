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
#include "db/utf8.h"
#include "listing/shown_text.h"

#ifdef WORDLODE_HAVE_GTK
#include "app/gtk_text_buffer.h"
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
  stopWriting();
  setBusy(false);
}

void RichTextSink::writeInSlices(size_t firstRuns, size_t laterRuns) {
  firstSliceRuns_ = std::max<size_t>(firstRuns, 1);
  laterSliceRuns_ = std::max<size_t>(laterRuns, 1);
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
  stopWriting();
  if (!runs_.empty()) writeSlice(runs_.pending(), true);
  ctrl_.SetInsertionPoint(toStart ? 0 : ctrl_.GetLastPosition());
  setBusy(false);
}

void RichTextSink::flush() {
  if (runs_.empty() && !writing()) return;
  writeAll(false);
}

void RichTextSink::finish() {
  if (writer_ == Writer::textCtrl || runs_.pending() <= firstSliceRuns_) {
    if (!writing()) {
      writeAll(true);
      return;
    }
  } else if (!writing()) {
    writeSlice(firstSliceRuns_, true);
  }
  ctrl_.SetInsertionPoint(0);
  if (runs_.empty()) {
    setBusy(false);
    return;
  }
  if (!writing()) {
#ifdef WORDLODE_HAVE_GTK
    // Below the text view's layout and drawing (which then keep up with each slice) and above
    // the toolkit's idle processing.
    writeSource_ =
        g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &RichTextSink::writeLater, this, nullptr);
#endif
  }
}

int RichTextSink::writeLater(void* self) {
  auto* sink = static_cast<RichTextSink*>(self);
  sink->writeSlice(sink->laterSliceRuns_, false);
  if (!sink->runs_.empty()) return 1;  // G_SOURCE_CONTINUE
  sink->writeSource_ = 0;
  sink->setBusy(false);
  return 0;  // G_SOURCE_REMOVE
}

void RichTextSink::stopWriting() {
#ifdef WORDLODE_HAVE_GTK
  if (writeSource_ != 0) g_source_remove(writeSource_);
#endif
  writeSource_ = 0;
}

void RichTextSink::clear() {
  stopWriting();
  runs_.clear();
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
void RichTextSink::writeThroughNativeBuffer(size_t runs, bool frozen) {
  auto* buffer = static_cast<GtkTextBuffer*>(nativeBuffer_);
  if (!nativeDefaultTag_) nativeDefaultTag_ = createTag(buffer, ctrl_.GetDefaultStyle());
  while (nativeTags_.size() < styles_.size()) {
    const StyleKey& key = styles_[nativeTags_.size()];
    nativeTags_.push_back(createTag(buffer, resultRunStyle(key.colour, key.italic, key.fontSize)));
  }
  const StyledRuns::Slice slice = runs_.next(runs);
  // Frozen, the view lets go of the buffer and lays all of it out again when thawed: right for
  // the first slice, into an empty area, wrong for the later ones.
  if (frozen) ctrl_.Freeze();
  {
    HandlersBlocked blocked(buffer, ctrl_);
    const gint base = gtk_text_buffer_get_char_count(buffer) - static_cast<gint>(slice.charStart);
    // One insert of the whole slice, then one tag per run from the last run back: a third of
    // the time of a tagged insert per run, and styling backwards keeps each step near the end.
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
