// The Ok and Cancel accessory view of the font and colour panels: two buttons whose flags tell how the panel's modal loop ended.
#include "toolkit/gtk/panel_accessory_views.h"

#include <gtk/gtk.h>

#include <initializer_list>

namespace {

void OnCancel(GtkButton*, gpointer view) { static_cast<KivoPanelAccessoryView*>(view)->CancelPressed(); }
void OnOk(GtkButton*, gpointer view) { static_cast<KivoPanelAccessoryView*>(view)->OkPressed(); }

GtkWidget* Button(const char* title, GtkWidget* view, int x, GCallback action, KivoPanelAccessoryView* owner) {
  GtkWidget* button = gtk_button_new_with_label(title);
  gtk_widget_set_size_request(button, 90, 24);
  gtk_fixed_put(GTK_FIXED(view), button, x, 10);
  g_signal_connect(button, "clicked", action, owner);
  g_object_ref(button);  // kept until the view goes, whatever the panel does with it
  return button;
}

}  // namespace

KivoPanelAccessoryView::~KivoPanelAccessoryView() {
  if (!view_) return;
  // The buttons call this view no more.
  for (GtkWidget* button : {cancelButton_, okButton_}) {
    g_signal_handlers_disconnect_by_data(button, this);
    g_object_unref(button);
  }
  g_object_unref(view_);
}

bool KivoPanelAccessoryView::InitWithFrame(int16_t, int16_t, int16_t width, int16_t height) {
  if (view_) return true;
  if (!gdk_display_get_default()) return false;
  view_ = gtk_fixed_new();
  g_object_ref_sink(view_);
  gtk_widget_set_size_request(view_, width, height);
  cancelButton_ = Button("Cancel", view_, 10, G_CALLBACK(OnCancel), this);
  okButton_ = Button("Ok", view_, 100, G_CALLBACK(OnOk), this);
  gtk_widget_show_all(view_);
  ResetFlags();
  return true;
}

void KivoPanelAccessoryView::ResetFlags() { okPressed_ = shouldClose_ = false; }

void KivoPanelAccessoryView::CancelPressed() {
  shouldClose_ = true;
  StopModal();
}

void KivoPanelAccessoryView::OkPressed() {
  okPressed_ = true;
  shouldClose_ = true;
  StopModal();
}

void KivoPanelAccessoryView::StopModal() {
  GtkWidget* top = view_ ? gtk_widget_get_toplevel(view_) : nullptr;
  if (top && GTK_IS_DIALOG(top)) {
    gtk_dialog_response(GTK_DIALOG(top), okPressed_ ? GTK_RESPONSE_OK : GTK_RESPONSE_CANCEL);
  } else if (gtk_main_level() > 0) {
    gtk_main_quit();
  }
}
