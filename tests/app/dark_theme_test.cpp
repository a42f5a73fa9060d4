// The result area under a dark desktop theme: the runs are drawn black on white, so the whole
// area must stay a light page around them, not a dark field with a white box behind each run.
// The control is drawn by GTK itself into an image and its pixels are read back.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/textctrl.h>

#include <cstdint>

#include "tests/app/window_helpers.h"

namespace {

struct Rgb {
  int r, g, b;
};

// The widget as GTK draws it now, read back a pixel at a time.
class WidgetImage {
 public:
  explicit WidgetImage(GtkWidget* widget) {
    // A new style can leave a size to negotiate until the next frame; drawing needs it now.
    gtk_container_check_resize(GTK_CONTAINER(gtk_widget_get_toplevel(widget)));
    width_ = gtk_widget_get_allocated_width(widget);
    height_ = gtk_widget_get_allocated_height(widget);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
    cairo_t* cr = cairo_create(surface_);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
  }
  ~WidgetImage() { cairo_surface_destroy(surface_); }
  WidgetImage(const WidgetImage&) = delete;
  WidgetImage& operator=(const WidgetImage&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  Rgb at(int x, int y) const {
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    return {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
            static_cast<int>(pixel & 0xFF)};
  }

 private:
  int width_ = 0, height_ = 0;
  cairo_surface_t* surface_ = nullptr;
};

bool isDark(Rgb c) {
  return c.r < 96 && c.g < 96 && c.b < 96;
}

bool isWhite(Rgb c) {
  return c.r == 255 && c.g == 255 && c.b == 255;
}

// Lets GTK restyle what a theme change touched (bounded).
void settle() {
  for (int i = 0; i < 1000 && gtk_events_pending(); ++i) gtk_main_iteration_do(FALSE);
}

// Switches the running program to the dark variant of its theme for one test.
class DarkTheme : public ::testing::Test {
 protected:
  void SetUp() override {
    preferDark(TRUE);
    windowtest::resetWindow();
  }
  void TearDown() override {
    preferDark(FALSE);
    windowtest::resetWindow();
  }
  static void preferDark(gboolean dark) {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark, nullptr);
    settle();
  }
};

TEST_F(DarkTheme, ResultAreaStaysALightPageAroundItsRuns) {
  windowtest::submit("cafe");
  windowtest::waitForResultArea();
  settle();
  wxTextCtrl& result = *windowtest::resultCtrl();
  ASSERT_FALSE(result.IsEmpty());

  // The theme did turn dark: the panel around the controls is drawn dark.
  const WidgetImage panel(static_cast<GtkWidget*>(result.GetParent()->GetHandle()));
  ASSERT_TRUE(isDark(panel.at(2, 2)));

  // Below the listing and right of its short lines there are no runs: only the page.
  const WidgetImage area(static_cast<GtkWidget*>(result.GetHandle()));
  ASSERT_GT(area.width(), 100);
  ASSERT_GT(area.height(), 100);
  const struct {
    const char* where;
    int x, y;
  } points[] = {
      {"bottom right", area.width() - 20, area.height() - 20},
      {"bottom left", 20, area.height() - 20},
      {"right of the first line", area.width() - 20, 8},
      {"middle", area.width() / 2, area.height() / 2},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(p.where);
    const Rgb c = area.at(p.x, p.y);
    EXPECT_TRUE(isWhite(c)) << c.r << "," << c.g << "," << c.b;
  }
}

}  // namespace
