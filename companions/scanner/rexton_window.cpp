// Rexton's window on GTK 3. The scanner list is read and scans run on a
// worker thread, one piece of work at a time; their results come back to the
// main loop through idle callbacks. Cancel buttons reach SANE directly.
#include "companions/scanner/rexton_window.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "companions/scanner/rexton_placement.h"
#include "companions/scanner/rexton_scan.h"
#include "toolkit/base/error_message.h"
#include "toolkit/gtk/gtk_events.h"
#include "toolkit/gtk/platform_services.h"

namespace {

// Runs the scanner window as a loop between the GTK main thread and one worker thread. A click
// sets the current work and starts the worker, which fills an outcome and queues it; the main loop
// then joins the thread, clears the work and shows the result. The work field is the gate: while
// it is set, the worker may be using the session, the settings and the counter, and the controls
// that would touch them are greyed. Widgets are handled on the main thread alone. Closing during
// work waits for that same outcome before the main loop ends.
enum class Work { kNone, kListing, kOverview, kScan };

// Lives on the stack of RunRextonWindow. Callbacks and the worker hold plain pointers to it, so
// signal sources and the thread must be gone before that function returns.
struct Rexton {
  RextonSettings* settings = nullptr;
  RextonSession session;
  // The last number used for an "image_" name; the worker advances it during a scan.
  int16_t counter = 0;
  // Set at the first automatic opening, so that a later Refresh does not reopen a session the user
  // has closed.
  bool sessionRequested = false;
  // Written on the main thread only, and set back to kNone only after the worker has been joined.
  Work work = Work::kNone;
  std::thread worker;
  std::vector<RextonScanner> scanners;
  std::string sessionLabel;
  GtkWidget* window = nullptr;
  // Not an owned reference: the tree view keeps the store alive.
  GtkListStore* store = nullptr;
  GtkWidget* list = nullptr;
  GtkWidget* refresh = nullptr;
  GtkWidget* source = nullptr;
  GtkWidget* overview = nullptr;
  GtkWidget* status = nullptr;
  GtkWidget* progress = nullptr;
  GtkWidget* openButton = nullptr;
  GtkWidget* previewButton = nullptr;
  GtkWidget* scanButton = nullptr;
  // An owned reference, or null until the first overview is done.
  GdkPixbuf* preview = nullptr;
  // True while the program itself fills the source list, so that OnSource ignores those changes.
  bool fillingSources = false;
  // Set by Close while work is running; Finished then ends the main loop instead of showing the
  // result.
  bool quitting = false;
};

// What a worker hands back to the main loop.
struct Outcome {
  Rexton* rexton;
  Work work;
  int32_t kindBefore = -1;  // the colour kind the work started with
  int16_t code = 0;
  std::string message;
  std::string path;
  std::vector<RextonScanner> scanners;
  RextonImage image;
};

// Carries either a status text or a fraction, as isStatus tells. It is allocated where the
// progress is reported and freed by DeliverProgress.
struct ProgressNote {
  Rexton* rexton;
  bool isStatus;
  std::string status;
  double fraction;
};

// Derives each label and each greyed state from the session handle and the current work, so it can
// be called after any change to them. During an overview, for example, the preview button reads as
// Cancel and stays usable while the scan button is greyed; during a listing all of them are
// greyed.
void UpdateControls(Rexton* r) {
  const bool open = r->session.handle != nullptr;
  const bool idle = r->work == Work::kNone;
  gtk_button_set_label(GTK_BUTTON(r->openButton), OpenControlTitle(*r->settings, open).c_str());
  gtk_button_set_label(GTK_BUTTON(r->previewButton),
                       OverviewControlTitle(*r->settings, r->work == Work::kOverview).c_str());
  gtk_button_set_label(GTK_BUTTON(r->scanButton), ScanControlTitle(*r->settings, r->work == Work::kScan).c_str());
  // Closing needs just an open session, opening needs at least one scanner in the list.
  gtk_widget_set_sensitive(r->openButton, idle && (open || !r->scanners.empty()));
  gtk_widget_set_sensitive(r->refresh, idle);
  gtk_widget_set_sensitive(r->source, idle && open);
  gtk_widget_set_sensitive(r->previewButton, open && (idle || r->work == Work::kOverview));
  gtk_widget_set_sensitive(r->scanButton, open && (idle || r->work == Work::kScan));
  const std::string title = open ? "Rexton: " + r->sessionLabel : "Rexton";
  gtk_window_set_title(GTK_WINDOW(r->window), title.c_str());
}

// The alert sheet: the message, what was done about it, and "OK".
void ShowSheet(Rexton* r, const std::string& message, const std::string& note = {}) {
  // The message goes through "%s" because it is built at run time and may hold a '%' of its own.
  GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(r->window), GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                             GTK_BUTTONS_NONE, "%s", message.c_str());
  if (!note.empty()) gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", note.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", GTK_RESPONSE_OK);
  // Runs a main loop of its own until the sheet is answered, so idle callbacks and signals are
  // still served meanwhile. The state in `r` has to be consistent before a sheet is shown.
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

gboolean DeliverProgress(gpointer data) {
  // Takes ownership of the note, which is freed on return; the callback runs once for each note.
  std::unique_ptr<ProgressNote> note(static_cast<ProgressNote*>(data));
  Rexton* r = note->rexton;
  if (note->isStatus) {
    // Warming up: a running indeterminate bar and the status text.
    gtk_label_set_text(GTK_LABEL(r->status), note->status.c_str());
    if (!note->status.empty()) gtk_progress_bar_pulse(GTK_PROGRESS_BAR(r->progress));
  } else {
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(r->progress), std::min(1.0, note->fraction));
  }
  return G_SOURCE_REMOVE;
}

// The callbacks may be called from the worker, so they touch no widget and only queue a note,
// which g_idle_add allows from any thread. Idle callbacks of equal priority run in the order they
// were added, so notes queued during the work arrive before its Finished.
RextonScanProgress ProgressTo(Rexton* r) {
  RextonScanProgress progress;
  progress.status = [r](const std::string& text) { g_idle_add(DeliverProgress, new ProgressNote{r, true, text, 0}); };
  progress.fraction = [r](double f) { g_idle_add(DeliverProgress, new ProgressNote{r, false, {}, f}); };
  return progress;
}

// Declared ahead because Finished opens the first scanner's session.
void OpenSession(Rexton* r);

// The end of each piece of work, on the main thread. It takes ownership of the outcome that the
// worker released.
gboolean Finished(gpointer data) {
  std::unique_ptr<Outcome> outcome(static_cast<Outcome*>(data));
  Rexton* r = outcome->rexton;
  // The worker queues this call as its last step, so the wait is short. Without the join, the next
  // assignment to `worker` would end the program, as a joinable std::thread can't be replaced.
  if (r->worker.joinable()) r->worker.join();
  r->work = Work::kNone;
  gtk_widget_hide(r->progress);
  gtk_label_set_text(GTK_LABEL(r->status), "");
  // The window is about to go, so the result is dropped and no sheet can hold up the end.
  if (r->quitting) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  // The buttons show that the work has ended while a sheet tells its outcome.
  UpdateControls(r);
  switch (outcome->work) {
    case Work::kListing:
      r->scanners = std::move(outcome->scanners);
      gtk_list_store_clear(r->store);
      for (const RextonScanner& s : r->scanners) {
        SystemDependantLog("deviceBrowser:didAddDevice:moreComing: %s", s.name.c_str());
        GtkTreeIter iter;
        gtk_list_store_append(r->store, &iter);
        // Column 0 is the label shown, column 1 the device name that OpenSession reads back. The
        // store keeps copies of both.
        gtk_list_store_set(r->store, &iter, 0, s.label.c_str(), 1, s.name.c_str(), -1);
      }
      if (!r->scanners.empty()) {
        GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(r->list));
        GtkTreePath* first = gtk_tree_path_new_first();
        // Must come before OpenSession, which opens whichever row is selected.
        gtk_tree_selection_select_path(selection, first);
        gtk_tree_path_free(first);
        // The first scanner's session opens by itself, once.
        if (!r->session.handle && !r->sessionRequested) {
          // Set before the attempt, so a scanner that fails to open is not tried again by itself
          // at each Refresh.
          r->sessionRequested = true;
          OpenSession(r);
        }
      }
      gtk_label_set_text(GTK_LABEL(r->status), RextonListingStatus(r->scanners).c_str());
      if (outcome->code != kRextonScanDone) ShowSheet(r, outcome->message);
      break;
    case Work::kOverview:
      if (outcome->code == kRextonKindRefused) {
        // The kind has already been stepped up by the worker; the note tells the change. When RGB
        // was refused, both kinds are equal and the note is empty.
        ShowSheet(r, outcome->message, RextonKindNote(outcome->kindBefore, r->settings->kind));
      } else if (outcome->code == kRextonScanDone) {
        const RextonImage& image = outcome->image;
        if (r->preview) g_object_unref(r->preview);
        // Always RGB with 8 bits a sample and no alpha, thus 3 bytes a pixel, whatever the scan
        // delivered. The result may be null for lack of memory, and then the grey area stays
        // empty.
        r->preview = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, image.width, image.height);
        if (r->preview) {
          guchar* pixels = gdk_pixbuf_get_pixels(r->preview);
          const int stride = gdk_pixbuf_get_rowstride(r->preview);
          for (int32_t y = 0; y < image.height; ++y) {
            // Source and target rows each have their own stride, so both offsets are computed from
            // the row number and not carried on from the row before.
            const uint8_t* in = image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(image.bytesPerRow);
            for (int32_t x = 0; x < image.width; ++x) {
              guchar* out = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride) + x * 3;
              if (image.depth == 1) {
                // One bit a pixel, leftmost in the highest bit, and a set bit is black. Pixel 10
                // is in byte 1 under the mask 0x80 >> 2, or 0x20.
                out[0] = out[1] = out[2] = (in[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
              } else if (image.channels == 1) {
                // One grey sample goes to all three colours.
                out[0] = out[1] = out[2] = in[x];
              } else {
                out[0] = in[x * 3], out[1] = in[x * 3 + 1], out[2] = in[x * 3 + 2];
              }
            }
          }
        }
        gtk_widget_queue_draw(r->overview);
      } else if (outcome->code != kRextonScanCancelled) {
        ShowSheet(r, outcome->message);
      }
      break;
    case Work::kScan:
      if (outcome->code == kRextonScanDone) {
        SystemDependantLog("scannerDevice:didScanToURL:data: scanner: %s url: %s", r->session.name.c_str(),
                           outcome->path.c_str());
        // Ends the program before the folder would be opened; the window is not updated any more.
        if (r->settings->modeQuit == 1) {
          gtk_main_quit();
          return G_SOURCE_REMOVE;
        }
        // Opens the folder, not the file. By now destPath is filled even without -path, since the
        // scan stored the default there.
        KivoGioOpenDocument(r->settings->destPath.c_str());
      } else if (outcome->code == kRextonKindRefused) {
        ShowSheet(r, outcome->message, RextonKindNote(outcome->kindBefore, r->settings->kind));
      } else if (outcome->code != kRextonScanCancelled) {
        ShowSheet(r, outcome->message);
      }
      break;
    case Work::kNone:
      break;
  }
  // Needed a second time: the list, the session or the kind may have changed since the call above.
  UpdateControls(r);
  return G_SOURCE_REMOVE;
}

// Must be called on the main thread with no work running and the previous thread joined. The
// callers see to that by testing `work` first, except for the very first listing, when nothing has
// run yet.
void StartWork(Rexton* r, Work work) {
  // Set before the thread starts, so that a click handled from now on finds the work running.
  r->work = work;
  if (work != Work::kListing) {
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(r->progress), 0);
    gtk_widget_show(r->progress);
  }
  UpdateControls(r);
  // From here on the code runs on the worker: it may use the session and the settings but no
  // widget.
  r->worker = std::thread([r, work] {
    auto outcome = std::make_unique<Outcome>();
    outcome->rexton = r;
    outcome->work = work;
    // Read before the scan, which may step the kind up in the same settings.
    outcome->kindBefore = r->settings->kind;
    const RextonScanProgress progress = ProgressTo(r);
    switch (work) {
      case Work::kListing:
        outcome->code = RextonListScanners(&outcome->scanners, &outcome->message);
        break;
      case Work::kOverview:
        outcome->code = RextonOverview(&r->session, r->settings, &outcome->image, &outcome->message, &progress);
        break;
      case Work::kScan:
        outcome->code =
            RextonScanToFile(&r->session, r->settings, &r->counter, &outcome->path, &outcome->message, &progress);
        break;
      case Work::kNone:
        break;
    }
    // Hands the outcome over to Finished. The thread must not touch it, or the shared state, after
    // this line.
    g_idle_add(Finished, outcome.release());
  });
}

void FillSources(Rexton* r) {
  // Clearing the list and choosing an entry both emit "changed"; unguarded, OnSource would send
  // the scanner a selection nobody made.
  r->fillingSources = true;
  gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(r->source));
  std::string current;
  const std::vector<std::string> sources = RextonSources(&r->session, &current);
  for (size_t i = 0; i < sources.size(); ++i) {
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(r->source), sources[i].c_str());
    // If the current source is not among those listed, no entry is active.
    if (sources[i] == current) gtk_combo_box_set_active(GTK_COMBO_BOX(r->source), static_cast<gint>(i));
  }
  r->fillingSources = false;
}

void OpenSession(Rexton* r) {
  GtkTreeModel* model = nullptr;
  GtkTreeIter iter;
  GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(r->list));
  // With no row selected there is nothing to open, and no sheet is shown.
  if (!gtk_tree_selection_get_selected(selection, &model, &iter)) return;
  gchar* label = nullptr;
  gchar* name = nullptr;
  // Returns newly allocated copies of both texts, freed at the end of the function.
  gtk_tree_model_get(model, &iter, 0, &label, 1, &name, -1);
  std::string message;
  if (RextonOpenSession(name, &r->session, &message) == kRextonScanDone) {
    r->sessionLabel = label;
    FillSources(r);
    // Must come before the focus is moved: the scan button is greyed until now, and GTK gives no
    // focus to a greyed widget.
    UpdateControls(r);
    gtk_widget_grab_focus(r->scanButton);
  } else {
    ShowSheet(r, message);
  }
  g_free(label);
  g_free(name);
  UpdateControls(r);
}

void OnOpenClose(GtkButton*, gpointer data) {
  Rexton* r = static_cast<Rexton*>(data);
  // The button is greyed while work is running, so a session is not closed here under the worker.
  if (r->session.handle) {
    RextonCloseSession(&r->session);
    // This also emits "changed", but with no active entry, and OnSource does nothing on a null
    // text.
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(r->source));
    UpdateControls(r);
  } else {
    OpenSession(r);
  }
}

void OnRefresh(GtkButton*, gpointer data) {
  Rexton* r = static_cast<Rexton*>(data);
  if (r->work == Work::kNone) StartWork(r, Work::kListing);
}

void OnSource(GtkComboBox* box, gpointer data) {
  Rexton* r = static_cast<Rexton*>(data);
  if (r->fillingSources) return;
  gchar* chosen = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(box));
  if (chosen) {
    SystemDependantLog("titleOfSelectedItem: %s, selectedType: %d", chosen, gtk_combo_box_get_active(box));
    RextonSelectSource(&r->session, chosen);
    g_free(chosen);
  }
}

void OnPreview(GtkButton*, gpointer data) {
  Rexton* r = static_cast<Rexton*>(data);
  // During work this button is usable only for an overview, so what is cancelled is the overview.
  // The call merely asks for the end: the label and the work change when Finished arrives.
  if (r->work != Work::kNone) {
    RextonCancelScan(&r->session);
  } else {
    StartWork(r, Work::kOverview);
  }
}

void OnScan(GtkButton*, gpointer data) {
  Rexton* r = static_cast<Rexton*>(data);
  // The same pattern as OnPreview; the button is usable during a scan and greyed during an
  // overview or a listing.
  if (r->work != Work::kNone) {
    RextonCancelScan(&r->session);
  } else {
    StartWork(r, Work::kScan);
  }
}

gboolean DrawOverview(GtkWidget* widget, cairo_t* cr, gpointer data) {
  Rexton* r = static_cast<Rexton*>(data);
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
  cairo_paint(cr);
  if (!r->preview) return TRUE;
  const double iw = gdk_pixbuf_get_width(r->preview);
  const double ih = gdk_pixbuf_get_height(r->preview);
  // The smaller ratio keeps the whole page visible in its proportions. An image of 100 by 200 in
  // an area of 300 by 200 gives min(3, 1) = 1 and a left margin of 100.
  const double scale = std::min(width / iw, height / ih);
  // Moved before it is scaled, so the margins count in widget pixels and not in image pixels.
  cairo_translate(cr, (width - iw * scale) / 2, (height - ih * scale) / 2);
  cairo_scale(cr, scale, scale);
  gdk_cairo_set_source_pixbuf(cr, r->preview, 0, 0);
  cairo_paint(cr);
  return TRUE;
}

// Ends the program, once any running work has stopped.
void Close(Rexton* r) {
  if (r->work != Work::kNone) {
    // The main loop has to go on until Finished has joined the worker; quitting at once would
    // leave a thread using the session.
    r->quitting = true;
    RextonCancelScan(&r->session);
  } else {
    gtk_main_quit();
  }
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  Close(static_cast<Rexton*>(data));
  // TRUE keeps GTK from destroying the window now. Finished may still use its widgets, and
  // RunRextonWindow destroys it at the end.
  return TRUE;
}

// The application that started the program ends it with SIGTERM when it
// no longer waits for a scan: the program closes as its window does.
gboolean OnEndSignal(gpointer data) {
  // Called from the main loop, not inside the signal handler itself, so GTK and ordinary code may
  // be used here.
  Close(static_cast<Rexton*>(data));
  // Keeps the source in place for a repeated signal and for RunRextonWindow, which removes it
  // itself.
  return G_SOURCE_CONTINUE;
}

// Away from the top of the primary screen, where the application's menu bar
// and its wait dialog stand, its bottom on the screen's work area.
void Place(Rexton* r) {
  GdkDisplay* display = gtk_widget_get_display(r->window);
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // A display need not name a primary monitor; the first one stands in, and with none at all the
  // window keeps the place it is given by default.
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  // Realised, the window has its size on the screen: with the title bar and
  // the border it draws itself when there is no window manager.
  gtk_widget_realize(r->window);
  GdkWindow* native = gtk_widget_get_window(r->window);
  gint width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(r->window), &width, &height);
  // The larger of the two sizes counts the drawn border where there is one.
  const int outerWidth = std::max(width, gdk_window_get_width(native));
  const RextonBox place = RextonWindowPlace({area.x, area.y, area.width, area.height}, outerWidth,
                                            std::max(height, gdk_window_get_height(native)));
  // GTK places a window that draws its own frame by the frame, inside the
  // border around it. A window manager is told to keep the bottom where it
  // is and to put its title bar above.
  const int border = (outerWidth - width) / 2;
  gtk_window_set_gravity(GTK_WINDOW(r->window),
                         KivoGtkHasWindowManager(r->window) ? GDK_GRAVITY_SOUTH : GDK_GRAVITY_NORTH_WEST);
  gtk_window_move(GTK_WINDOW(r->window), place.x + border, place.y + border);
}

GtkWidget* Build(Rexton* r) {
  r->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(r->window), 600, 360);
  g_signal_connect(r->window, "delete-event", G_CALLBACK(OnDelete), r);
  // Without a window manager the window draws its own title bar, so that
  // it can always be closed.
  if (!KivoGtkHasWindowManager(r->window)) {
    GtkWidget* bar = gtk_header_bar_new();
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
    gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(bar), ":close");
    gtk_window_set_titlebar(GTK_WINDOW(r->window), bar);
  }
  GtkWidget* outer = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  gtk_container_set_border_width(GTK_CONTAINER(outer), 10);
  gtk_container_add(GTK_CONTAINER(r->window), outer);
  GtkWidget* panes = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 10);
  gtk_box_pack_start(GTK_BOX(outer), panes, TRUE, TRUE, 0);

  GtkWidget* left = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_box_pack_start(GTK_BOX(panes), left, FALSE, FALSE, 0);
  r->store = gtk_list_store_new(2, G_TYPE_STRING, G_TYPE_STRING);
  r->list = gtk_tree_view_new_with_model(GTK_TREE_MODEL(r->store));
  // The view holds its own reference, so dropping this one lets the store go with the view.
  g_object_unref(r->store);
  gtk_tree_view_append_column(GTK_TREE_VIEW(r->list), gtk_tree_view_column_new_with_attributes(
                                                          "Scanners", gtk_cell_renderer_text_new(), "text", 0, nullptr));
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_widget_set_size_request(scroller, 220, -1);
  gtk_container_add(GTK_CONTAINER(scroller), r->list);
  gtk_box_pack_start(GTK_BOX(left), scroller, TRUE, TRUE, 0);
  r->refresh = gtk_button_new_with_label("Refresh");
  g_signal_connect(r->refresh, "clicked", G_CALLBACK(OnRefresh), r);
  gtk_box_pack_start(GTK_BOX(left), r->refresh, FALSE, FALSE, 0);
  r->source = gtk_combo_box_text_new();
  // Connected before the list is ever filled, which is why FillSources needs its flag.
  g_signal_connect(r->source, "changed", G_CALLBACK(OnSource), r);
  gtk_box_pack_start(GTK_BOX(left), r->source, FALSE, FALSE, 0);

  r->overview = gtk_drawing_area_new();
  gtk_widget_set_size_request(r->overview, 280, 260);
  g_signal_connect(r->overview, "draw", G_CALLBACK(DrawOverview), r);
  gtk_box_pack_start(GTK_BOX(panes), r->overview, TRUE, TRUE, 0);

  GtkWidget* statusRow = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  r->status = gtk_label_new("");
  r->progress = gtk_progress_bar_new();
  gtk_box_pack_start(GTK_BOX(statusRow), r->status, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(statusRow), r->progress, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(outer), statusRow, FALSE, FALSE, 0);

  GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
  gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
  gtk_box_set_spacing(GTK_BOX(buttons), 8);
  // The three labels stay empty until UpdateControls sets them, so it must run before the window
  // shows.
  r->openButton = gtk_button_new_with_label("");
  r->previewButton = gtk_button_new_with_label("");
  r->scanButton = gtk_button_new_with_label("");
  g_signal_connect(r->openButton, "clicked", G_CALLBACK(OnOpenClose), r);
  g_signal_connect(r->previewButton, "clicked", G_CALLBACK(OnPreview), r);
  g_signal_connect(r->scanButton, "clicked", G_CALLBACK(OnScan), r);
  gtk_container_add(GTK_CONTAINER(buttons), r->openButton);
  gtk_container_add(GTK_CONTAINER(buttons), r->previewButton);
  gtk_container_add(GTK_CONTAINER(buttons), r->scanButton);
  // GTK requires this before the button can be made the window's default, the one Enter presses.
  gtk_widget_set_can_default(r->scanButton, TRUE);
  gtk_window_set_default(GTK_WINDOW(r->window), r->scanButton);
  gtk_box_pack_start(GTK_BOX(outer), buttons, FALSE, FALSE, 0);
  return r->window;
}

}  // namespace

// Order matters from start to end: build, label, place, show, then start the first listing. On the
// way out the signals go first, then the worker, the session and the widgets.
int RunRextonWindow(RextonSettings* settings) {
  Rexton r;
  r.settings = settings;
  Build(&r);
  UpdateControls(&r);
  // Its place comes from its size, known once its contents show.
  gtk_widget_show_all(gtk_bin_get_child(GTK_BIN(r.window)));
  // The title bar is not the window's child in the GtkBin sense, so the call above does not reach
  // it.
  if (GtkWidget* bar = gtk_window_get_titlebar(GTK_WINDOW(r.window))) gtk_widget_show(bar);
  // Shown along with the rest just above, and hidden again until a scan or overview starts.
  gtk_widget_hide(r.progress);
  Place(&r);
  gtk_widget_show(r.window);
  guint signals[3];
  const int ends[3] = {SIGTERM, SIGINT, SIGHUP};
  for (int i = 0; i < 3; ++i) signals[i] = g_unix_signal_add(ends[i], OnEndSignal, &r);
  // Its result waits in the queue until gtk_main runs.
  StartWork(&r, Work::kListing);
  gtk_main();
  // The handlers hold the address of `r`, which ends with this function.
  for (guint source : signals) g_source_remove(source);
  // Destroying a std::thread that is still joinable would end the program, and the session may be
  // closed only when no worker uses it.
  if (r.worker.joinable()) {
    RextonCancelScan(&r.session);
    r.worker.join();
  }
  // Comes before main calls sane_exit, after which no SANE handle is valid.
  RextonCloseSession(&r.session);
  if (r.preview) g_object_unref(r.preview);
  gtk_widget_destroy(r.window);
  return 0;
}
