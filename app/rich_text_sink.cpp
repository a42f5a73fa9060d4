#include "app/rich_text_sink.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include <algorithm>
#include <string>

#include "app/font_size.h"
#include "app/text_encoding.h"

#ifdef WORDLODE_HAVE_GTK
#include <gtk/gtk.h>
#include <wx/fontutil.h>
#endif

namespace {

// Text removed per step when the control is emptied: the toolkit's delete of one huge styled
// range is what makes Clear() slow, many small deletes from the end are not.
constexpr long kClearChunkChars = 8192;
constexpr int kClearChunkLines = 64;

wxColour namedColour(std::string_view name) {
  const wxColour colour = wxTheColourDatabase->Find(wxString::FromUTF8(name.data(), name.size()));
  return colour.IsOk() ? colour : *wxBLACK;
}

wxFont resultFont(int fontSize, bool italic) {
  return wxFont(fontSizeInUse(fontSize), wxFONTFAMILY_MODERN,
                italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                wxEmptyString, wxFONTENCODING_DEFAULT);
}

#ifdef WORDLODE_HAVE_GTK
GtkTextBuffer* bufferOf(wxTextCtrl& ctrl) {
  GtkWidget* widget = ctrl.GetHandle();
  if (!widget || !GTK_IS_BIN(widget)) return nullptr;
  GtkWidget* view = gtk_bin_get_child(GTK_BIN(widget));
  if (!view || !GTK_IS_TEXT_VIEW(view)) return nullptr;
  return gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
}

GdkRGBA rgbaOf(const wxColour& colour) {
  return GdkRGBA{colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0, 1.0};
}

// One tag carrying everything a run's style sets, so a run costs one tag application.
GtkTextTag* createTag(GtkTextBuffer* buffer, const wxTextAttr& style) {
  GtkTextTag* tag = gtk_text_buffer_create_tag(buffer, nullptr, nullptr);
  if (style.HasTextColour()) {
    const GdkRGBA fg = rgbaOf(style.GetTextColour());
    g_object_set(tag, "foreground-rgba", &fg, nullptr);
  }
  if (style.HasBackgroundColour()) {
    const GdkRGBA bg = rgbaOf(style.GetBackgroundColour());
    g_object_set(tag, "background-rgba", &bg, nullptr);
  }
  if (style.HasFont()) {
    const wxFont font = style.GetFont();
    g_object_set(tag, "font-desc", font.GetNativeFontInfo()->description, nullptr);
  }
  return tag;
}

// The control's own handlers (change events, default style, input method) all carry the
// control as their data; the sink applies its styles itself and nobody listens for the events.
class HandlersBlocked {
 public:
  HandlersBlocked(GtkTextBuffer* buffer, wxTextCtrl& ctrl) : buffer_(buffer), ctrl_(&ctrl) {
    g_signal_handlers_block_matched(buffer_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, ctrl_);
  }
  ~HandlersBlocked() {
    g_signal_handlers_unblock_matched(buffer_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, ctrl_);
  }

 private:
  GtkTextBuffer* buffer_;
  void* ctrl_;
};
#endif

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

RichTextSink::~RichTextSink() = default;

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

void RichTextSink::appendStyled(std::string_view text, std::string_view colour, bool italic) {
  if (text.empty()) return;
  const int style = styleIndex(colour, italic, fontSizeInUse(settings_.fontSize));
  if (!runs_.empty() && runs_.back().style == style) {
    runs_.back().text += toResultText(text);
  } else {
    runs_.push_back({toResultText(text), style});
  }
}

void RichTextSink::lineBreak() {
  if (!runs_.empty() && runs_.back().style == -1) {
    runs_.back().text += '\n';
  } else {
    runs_.push_back({wxString('\n'), -1});
  }
}

void RichTextSink::flush() {
  if (runs_.empty()) return;
  if (writer_ == Writer::nativeBuffer) {
    writeThroughNativeBuffer(false);
  } else {
    writeThroughTextCtrl(false);
  }
}

void RichTextSink::finish() {
  if (runs_.empty()) {
    ctrl_.SetInsertionPoint(0);
  } else if (writer_ == Writer::nativeBuffer) {
    writeThroughNativeBuffer(true);
  } else {
    writeThroughTextCtrl(true);
  }
}

void RichTextSink::clear() {
  runs_.clear();
  if (ctrl_.IsEmpty()) return;
  if (writer_ == Writer::nativeBuffer) {
    clearThroughNativeBuffer();
  } else {
    clearThroughTextCtrl();
  }
}

void RichTextSink::writeThroughTextCtrl(bool toStart) {
  wxString all;
  std::vector<long> starts;
  starts.reserve(runs_.size() + 1);
  for (const Run& run : runs_) {
    starts.push_back(static_cast<long>(all.length()));
    all += run.text;
  }
  while (styleAttrs_.size() < styles_.size()) {
    const StyleKey& key = styles_[styleAttrs_.size()];
    styleAttrs_.push_back(resultRunStyle(key.colour, key.italic, key.fontSize));
  }
  ctrl_.Freeze();
  const long base = ctrl_.GetLastPosition();
  ctrl_.AppendText(all);
  // Styling from the last run back keeps each SetStyle near the end of the tagged text; from
  // the first run forward the toolkit's cost grows with everything styled before.
  for (size_t i = runs_.size(); i-- > 0;) {
    const Run& run = runs_[i];
    if (run.style < 0) continue;
    ctrl_.SetStyle(base + starts[i], base + starts[i] + static_cast<long>(run.text.length()),
                   styleAttrs_[run.style]);
  }
  runs_.clear();
  // Placing the caret before the view lays the text out again saves it half of that work.
  ctrl_.SetInsertionPoint(toStart ? 0 : ctrl_.GetLastPosition());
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
void RichTextSink::writeThroughNativeBuffer(bool toStart) {
  auto* buffer = static_cast<GtkTextBuffer*>(nativeBuffer_);
  if (!nativeDefaultTag_) nativeDefaultTag_ = createTag(buffer, ctrl_.GetDefaultStyle());
  while (nativeTags_.size() < styles_.size()) {
    const StyleKey& key = styles_[nativeTags_.size()];
    nativeTags_.push_back(createTag(buffer, resultRunStyle(key.colour, key.italic, key.fontSize)));
  }
  // One insert of the whole text, then one tag per run from the last run back: a third of the
  // time of a tagged insert per run, and styling backwards keeps each step near the end.
  std::string text;
  std::vector<gint> starts;
  starts.reserve(runs_.size() + 1);
  gint chars = gtk_text_buffer_get_char_count(buffer);
  for (const Run& run : runs_) {
    starts.push_back(chars);
    const wxScopedCharBuffer utf8 = run.text.utf8_str();
    text.append(utf8.data(), utf8.length());
    chars += static_cast<gint>(run.text.length());
  }
  starts.push_back(chars);
  ctrl_.Freeze();
  {
    HandlersBlocked blocked(buffer, ctrl_);
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    gtk_text_buffer_insert(buffer, &end, text.data(), static_cast<gint>(text.size()));
    for (size_t i = runs_.size(); i-- > 0;) {
      auto* tag = static_cast<GtkTextTag*>(runs_[i].style < 0 ? nativeDefaultTag_
                                                              : nativeTags_[runs_[i].style]);
      GtkTextIter from, to;
      gtk_text_buffer_get_iter_at_offset(buffer, &from, starts[i]);
      gtk_text_buffer_get_iter_at_offset(buffer, &to, starts[i + 1]);
      gtk_text_buffer_apply_tag(buffer, tag, &from, &to);
    }
  }
  runs_.clear();
  ctrl_.SetInsertionPoint(toStart ? 0 : ctrl_.GetLastPosition());
  ctrl_.Thaw();
}

void RichTextSink::clearThroughNativeBuffer() {
  auto* buffer = static_cast<GtkTextBuffer*>(nativeBuffer_);
  ctrl_.Freeze();
  {
    HandlersBlocked blocked(buffer, ctrl_);
    for (int line = gtk_text_buffer_get_line_count(buffer); line > 0;) {
      line = std::max(0, line - kClearChunkLines);
      GtkTextIter from, to;
      gtk_text_buffer_get_iter_at_line(buffer, &from, line);
      gtk_text_buffer_get_end_iter(buffer, &to);
      gtk_text_buffer_delete(buffer, &from, &to);
    }
  }
  ctrl_.Thaw();
}
#else
void RichTextSink::writeThroughNativeBuffer(bool toStart) {
  writeThroughTextCtrl(toStart);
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
