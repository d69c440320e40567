// The caption colour of the GTK backend: a header bar styled by an application style sheet.
#include <gtk/gtk.h>

#include <string>

#include <fmt/format.h>

#include "framework/platform/platform.h"

namespace fw::platform {

Expected<void> set_caption_color(const NativeHandle& handle, unsigned colorref) {
  if (handle.kind != NativeKind::gtk_window || !handle.pointer || !GTK_IS_WINDOW(handle.pointer)) {
    return make_error("not a GTK window");
  }
  GtkWindow* window = GTK_WINDOW(handle.pointer);
  const unsigned r = colorref & 0xff, g = (colorref >> 8) & 0xff, b = (colorref >> 16) & 0xff;
  const std::string css = fmt::format(
      "headerbar.velmora-caption, headerbar.velmora-caption:backdrop {{"
      " background-color: #{:02X}{:02X}{:02X}; background-image: none; border-color: #{:02X}{:02X}{:02X}; }}"
      " headerbar.velmora-caption .title, headerbar.velmora-caption button {{ color: #FFFFFF; }}"
      " headerbar.velmora-caption:backdrop .title {{ color: rgba(255,255,255,0.75); }}",
      r, g, b, r, g, b);
  GtkCssProvider* provider = gtk_css_provider_new();
  GError* error = nullptr;
  if (!gtk_css_provider_load_from_data(provider, css.c_str(), -1, &error)) {
    std::string message = error ? error->message : "the style cannot be loaded";
    if (error) g_error_free(error);
    g_object_unref(provider);
    return make_error(message);
  }
  GtkWidget* bar = gtk_window_get_titlebar(window);
  if (!bar || !GTK_IS_HEADER_BAR(bar)) {
    if (gtk_widget_get_realized(GTK_WIDGET(window))) {
      g_object_unref(provider);
      return make_error("the caption of a shown window cannot be replaced");
    }
    bar = gtk_header_bar_new();
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
    // GTK copies the bar's title to the window from now on; set_title writes the bar's.
    gtk_header_bar_set_title(GTK_HEADER_BAR(bar), gtk_window_get_title(window));
    gtk_window_set_titlebar(window, bar);
    gtk_widget_show(bar);
  }
  GtkStyleContext* style = gtk_widget_get_style_context(bar);
  gtk_style_context_add_class(style, "velmora-caption");
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(bar), GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
  return {};
}

}  // namespace fw::platform
