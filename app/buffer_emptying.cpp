#include "app/buffer_emptying.h"

#include <malloc.h>

#include <algorithm>

#include "app/gtk_text_buffer.h"

namespace {

// Lines removed per delete: many small deletes from the end are fast where the toolkit's delete
// of one huge styled range is not (it grows faster than quadratically with the styled runs).
constexpr int kLinesPerDelete = 64;

GtkTextView* viewOf(wxTextCtrl& ctrl) {
  return GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(ctrl.GetHandle())));
}

}  // namespace

BufferEmptying::BufferEmptying(wxTextCtrl& ctrl, GtkTextBuffer* buffer)
    : ctrl_(ctrl), view_(viewOf(ctrl)), buffer_(buffer) {
  GtkTextIter end;
  gtk_text_buffer_get_end_iter(buffer_, &end);
  // Left gravity: text appended at the end from now on goes after the mark.
  end_ = gtk_text_buffer_create_mark(buffer_, nullptr, &end, TRUE);
  // Frozen, the control shows a buffer of its own already and gives the view back at its thaw.
  if (gtk_text_view_get_buffer(view_) != buffer_) return;
  // The view lets go of the long text here (laid out, it costs the view a walk over its lines),
  // and is spared every change to it until it is gone.
  shown_ = gtk_text_buffer_new(gtk_text_buffer_get_tag_table(buffer_));
  g_object_ref(buffer_);
  // The view's record of each line, a small block, is freed here for every line at once. Kept
  // in the allocator's quick lists, those blocks would all be merged in one go by the next large
  // allocation (the next query's); freed straight into merged free space, they cost nothing
  // later. The quick lists come back with the allocator's own default size.
  mallopt(M_MXFAST, 0);
  gtk_text_view_set_buffer(view_, shown_);
  mallopt(M_MXFAST, 64 * sizeof(size_t) / 4);
  // The control itself moves its caret or writes only through its buffer, and then scrolls the
  // view to its caret, which the view must show by then.
  markSet_ = g_signal_connect(buffer_, "mark-set", G_CALLBACK(&BufferEmptying::onMarkSet), this);
  inserted_ =
      g_signal_connect_after(buffer_, "insert-text", G_CALLBACK(&BufferEmptying::onInserted), this);
}

BufferEmptying::~BufferEmptying() {
  while (removeLines(kLinesPerDelete)) {
  }
  giveBack();
}

void BufferEmptying::onMarkSet(GtkTextBuffer*, GtkTextIter*, GtkTextMark* mark, gpointer self) {
  // The control's marks (the caret among them) have names; the end of the text to remove has
  // none.
  if (gtk_text_mark_get_name(mark)) static_cast<BufferEmptying*>(self)->giveBack();
}

void BufferEmptying::onInserted(GtkTextBuffer*, GtkTextIter*, gchar*, gint, gpointer self) {
  static_cast<BufferEmptying*>(self)->giveBack();
}

void BufferEmptying::show(GtkTextBuffer* buffer) {
  if (!shown_) return;
  g_object_ref(buffer);
  gtk_text_view_set_buffer(view_, buffer);
  g_object_unref(shown_);
  shown_ = buffer;
}

void BufferEmptying::extendToEnd() {
  if (shown_ && gtk_text_buffer_get_char_count(shown_) > 0) {
    GtkTextBuffer* empty = gtk_text_buffer_new(gtk_text_buffer_get_tag_table(buffer_));
    show(empty);
    g_object_unref(empty);
  }
  GtkTextIter end;
  gtk_text_buffer_get_end_iter(buffer_, &end);
  if (end_) gtk_text_buffer_move_mark(buffer_, end_, &end);
}

bool BufferEmptying::removeLines(int lines) {
  if (textGone_) return false;
  GtkTextIter from, to;
  gtk_text_buffer_get_iter_at_mark(buffer_, &to, end_);
  if (gtk_text_iter_is_start(&to)) {
    gtk_text_buffer_delete_mark(buffer_, end_);
    end_ = nullptr;
    textGone_ = true;
    return false;
  }
  gtk_text_buffer_get_iter_at_line(buffer_, &from,
                                   std::max(0, gtk_text_iter_get_line(&to) - lines));
  HandlersBlocked blocked(buffer_, ctrl_);
  gtk_text_buffer_delete(buffer_, &from, &to);
  return true;
}

bool BufferEmptying::step(gint64 budgetMicros) {
  const gint64 start = g_get_monotonic_time();
  bool more = true;
  while ((more = removeLines(kLinesPerDelete)) && g_get_monotonic_time() - start < budgetMicros) {
  }
  // The pages this piece freed go back to the system now. Left to the end, handing them back
  // takes about as long as removing the text: every small block freed is merged first.
  malloc_trim(0);
  // What is written now is the owner's next listing, into a buffer no view lays out yet.
  if (!more) disconnect();
  return more;
}

void BufferEmptying::disconnect() {
  if (markSet_ == 0) return;
  g_signal_handler_disconnect(buffer_, markSet_);
  g_signal_handler_disconnect(buffer_, inserted_);
  markSet_ = inserted_ = 0;
}

void BufferEmptying::giveBack() {
  if (!shown_) return;
  disconnect();
  GtkTextBuffer* shown = shown_;
  shown_ = nullptr;
  gtk_text_view_set_buffer(view_, buffer_);
  g_object_unref(buffer_);
  g_object_unref(shown);
}
