// The Ok and Cancel accessory view of the font and colour panels, under an Xvfb of the test's own: its buttons, its flags and the end of the panel's modal loop.
#include "toolkit/gtk/panel_accessory_views.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/gtk/support/gtk_on_xvfb.h"

namespace {

// A button of the view is clicked once the panel's modal loop runs.
gboolean ClickSoon(gpointer button) {
  gtk_button_clicked(GTK_BUTTON(button));
  return G_SOURCE_REMOVE;
}

// Ends a loop that the view failed to end (the test then fails on the answer).
constexpr guint kOverallBoundMs = 10000;
gboolean GiveUp(gpointer dialog) {
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_NONE);
  return G_SOURCE_REMOVE;
}

TEST(PanelAccessoryViews, EachButtonEndsThePanelsModalLoopAndTellsWhich) {
  KivoFontPanelAccView headless;
  EXPECT_EQ(headless.OkButton(), nullptr);
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing or cannot start";
  ASSERT_TRUE(StartGtkOn(server));
  struct Case {
    const char* name;
    bool ok;
    int response;
  };
  for (const Case& c : {Case{"Ok", true, GTK_RESPONSE_OK}, Case{"Cancel", false, GTK_RESPONSE_CANCEL}}) {
    KivoColorPanelAccView view;
    ASSERT_TRUE(view.InitWithFrame(0, 0, 200, 44));
    ASSERT_TRUE(view.InitWithFrame(0, 0, 200, 44)) << "made once";
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(view.OkButton())), "Ok");
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(view.CancelButton())), "Cancel");
    EXPECT_FALSE(view.ClosedWithOk());
    EXPECT_FALSE(view.ShouldClose());
    GtkWidget* panel = gtk_dialog_new();
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(panel))), view.View());
    g_idle_add(ClickSoon, c.ok ? view.OkButton() : view.CancelButton());
    const guint bound = g_timeout_add(kOverallBoundMs, GiveUp, panel);
    const int response = gtk_dialog_run(GTK_DIALOG(panel));
    g_source_remove(bound);
    EXPECT_EQ(response, c.response) << c.name;
    EXPECT_EQ(view.ClosedWithOk(), c.ok) << c.name;
    EXPECT_TRUE(view.ShouldClose()) << c.name;
    view.ResetFlags();
    EXPECT_FALSE(view.ClosedWithOk());
    EXPECT_FALSE(view.ShouldClose());
    gtk_widget_destroy(panel);
    while (gtk_events_pending()) gtk_main_iteration();
  }
  {
    // Outside a dialog, the main loop running the panel returns.
    KivoFontPanelAccView view;
    ASSERT_TRUE(view.InitWithFrame(0, 0, 200, 44));
    g_idle_add(ClickSoon, view.OkButton());
    const guint bound = g_timeout_add(kOverallBoundMs, [](gpointer) -> gboolean {
      gtk_main_quit();
      return G_SOURCE_REMOVE;
    }, nullptr);
    gtk_main();
    EXPECT_TRUE(view.ClosedWithOk());
    if (view.ClosedWithOk()) g_source_remove(bound);
  }
  // GTK's fonts are let go before the test environment releases the font
  // stack.
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  pango_cairo_font_map_set_default(nullptr);
}

}  // namespace
