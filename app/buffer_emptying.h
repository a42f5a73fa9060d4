// Emptying a long listing out of the result area a piece at a time (wxGTK only). Removing the
// text of hundreds of thousands of styled lines takes the toolkit about a second, and handing the
// freed memory back to the system about as long again: done in one go, that holds the window.
// Here the text view shows an empty buffer of its own from the start, so the area is empty at
// once; the control's own buffer, the one wxTextCtrl reads and writes, loses its text a piece at
// a time from the end, its freed memory is handed back in pieces too, and the view gets the
// buffer back once it is empty (and its owner has written the start of what follows into it).
// Should the control itself move its caret or write meanwhile (a log line), the view gets the
// buffer back at once, what is left of the old text in view until it is gone.
#pragma once

#include <gtk/gtk.h>
#include <wx/textctrl.h>

class BufferEmptying {
 public:
  // Starts emptying `buffer`, the buffer of `ctrl` (taken while the control was not frozen): from
  // now on the view shows an empty buffer. Text appended to `buffer` from now on is kept.
  BufferEmptying(wxTextCtrl& ctrl, GtkTextBuffer* buffer);
  // Removes what is left at once and gives the view its buffer back.
  ~BufferEmptying();
  BufferEmptying(const BufferEmptying&) = delete;
  BufferEmptying& operator=(const BufferEmptying&) = delete;

  // Removes text for about `budgetMicros` microseconds and hands the memory it freed back. True
  // while text is left; false once it is gone (the view still shows the other buffer: writing
  // into the control's buffer costs no layout until the emptying is destroyed).
  bool step(gint64 budgetMicros);

  // Removes the text appended since the start too (the area is cleared again meanwhile), and
  // the view shows an empty buffer again. Only while step() has not returned false.
  void extendToEnd();
  // While the view does not show the control's buffer: it shows `buffer` instead (best written
  // before, while no view lays it out) until the emptying ends. Tags of the control's buffer
  // serve in a buffer made with its tag table.
  void show(GtkTextBuffer* buffer);
  bool showsOther() const { return shown_ != nullptr; }

 private:
  // Removes up to `lines` lines before the end mark; false once nothing is left before it.
  bool removeLines(int lines);
  // The view shows the control's buffer again.
  void giveBack();
  void disconnect();
  static void onMarkSet(GtkTextBuffer*, GtkTextIter*, GtkTextMark* mark, gpointer self);
  static void onInserted(GtkTextBuffer*, GtkTextIter*, gchar*, gint, gpointer self);

  wxTextCtrl& ctrl_;
  GtkTextView* view_;
  GtkTextBuffer* buffer_;
  GtkTextBuffer* shown_ = nullptr;  // what the view shows meanwhile
  GtkTextMark* end_ = nullptr;      // the end of the text to remove
  bool textGone_ = false;
  gulong markSet_ = 0;  // the handlers that give the view its buffer back
  gulong inserted_ = 0;
};
