// The open panel's type filter under an Xvfb of the test's own: GTK may still apply it after the panel has answered (a folder's listing, the location field's completion), and it answers from data of its own as long as GTK holds it.
#include "toolkit/gtk/file_chooser.h"

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include "tests/gtk/support/gtk_on_xvfb.h"

namespace {

// The open panel's filter taken as GTK takes it (a reference of its own),
// then the panel cancelled.
gboolean KeepFilterAndCancel(gpointer kept) {
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* t = toplevels; t; t = t->next) {
    if (!GTK_IS_FILE_CHOOSER_DIALOG(t->data)) continue;
    if (GtkFileFilter* filter = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(t->data)))
      *static_cast<GtkFileFilter**>(kept) = GTK_FILE_FILTER(g_object_ref(filter));
    gtk_dialog_response(GTK_DIALOG(t->data), GTK_RESPONSE_CANCEL);
  }
  g_list_free(toplevels);
  return G_SOURCE_REMOVE;
}

void NoteChosen(const char*, void* chosen) { *static_cast<bool*>(chosen) = true; }

TEST(OpenPanelFilter, AnswersFromItsOwnDataAsLongAsGtkHoldsIt) {
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing or cannot start";
  ASSERT_TRUE(StartGtkOn(server));
  // The type lists of Open Image and of File > Open.
  constexpr const char* kImages = "BMP|*.bmp|TIFF|*.tiff|TIFF|*.tif|PNG|*.png|PDF|*.pdf|JPEG|*.jpg|JPEG|*.jpeg";
  constexpr const char* kDocuments = "LFS file|*.lfs";
  const struct {
    const char* filter;
    const char* name;
    bool shown;
  } cases[] = {
      {kImages, "score.png", true},   {kImages, "SCORE.TIF", true},   {kImages, "page.jpeg", true},
      {kImages, "song.lfs", false},   {kImages, "notes.txt", false},  {kDocuments, "song.lfs", true},
      {kDocuments, "Song.LFS", true}, {kDocuments, "score.png", false}, {kDocuments, "lfs", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " " + c.name);
    GtkFileFilter* kept = nullptr;
    g_idle_add(KeepFilterAndCancel, &kept);
    bool chosen = false;
    EXPECT_EQ(KivoGtkOpenPanel(c.filter, NoteChosen, &chosen), 0);
    EXPECT_FALSE(chosen);
    ASSERT_NE(kept, nullptr) << "the panel had no type filter";
    // The panel has answered and is gone; GTK still holds its filter.
    GtkFileFilterInfo info{};
    info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
    info.display_name = c.name;
    EXPECT_EQ(gtk_file_filter_filter(kept, &info) != FALSE, c.shown);
    g_object_unref(kept);
  }
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  pango_cairo_font_map_set_default(nullptr);
}

}  // namespace
