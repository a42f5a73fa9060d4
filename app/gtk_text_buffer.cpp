#include "app/gtk_text_buffer.h"

#include <wx/fontutil.h>

namespace {

GdkRGBA rgbaOf(const wxColour& colour) {
  return GdkRGBA{colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0, 1.0};
}

}  // namespace

GtkTextBuffer* bufferOf(wxTextCtrl& ctrl) {
  GtkWidget* widget = ctrl.GetHandle();
  if (!widget || !GTK_IS_BIN(widget)) return nullptr;
  GtkWidget* view = gtk_bin_get_child(GTK_BIN(widget));
  if (!view || !GTK_IS_TEXT_VIEW(view)) return nullptr;
  return gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
}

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

HandlersBlocked::HandlersBlocked(GtkTextBuffer* buffer, wxTextCtrl& ctrl)
    : buffer_(buffer), ctrl_(&ctrl) {
  g_signal_handlers_block_matched(buffer_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, ctrl_);
}

HandlersBlocked::~HandlersBlocked() {
  g_signal_handlers_unblock_matched(buffer_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, ctrl_);
}
