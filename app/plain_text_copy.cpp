#include "app/plain_text_copy.h"

#ifdef WORDLODE_HAVE_GTK
#include <gtk/gtk.h>

namespace {

void copyPlainText(GtkTextView* view, gpointer) {
  // Stopped before the view's own copy runs.
  g_signal_stop_emission_by_name(view, "copy-clipboard");
  GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
  GtkTextIter start, end;
  if (!gtk_text_buffer_get_selection_bounds(buffer, &start, &end)) return;
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
  gtk_clipboard_set_text(gtk_widget_get_clipboard(GTK_WIDGET(view), GDK_SELECTION_CLIPBOARD), text,
                         -1);
  g_free(text);
}

}  // namespace
#endif

void copySelectionAsPlainText(wxTextCtrl& ctrl) {
#ifdef WORDLODE_HAVE_GTK
  GtkWidget* widget = ctrl.GetHandle();
  if (!widget || !GTK_IS_BIN(widget)) return;
  GtkWidget* view = gtk_bin_get_child(GTK_BIN(widget));
  if (!view || !GTK_IS_TEXT_VIEW(view)) return;
  g_signal_connect(view, "copy-clipboard", G_CALLBACK(copyPlainText), nullptr);
#else
  (void)ctrl;
#endif
}
