// The Ok and Cancel row that the font and colour panels can carry below their own controls.
#pragma once

#include <cstdint>

typedef struct _GtkWidget GtkWidget;

// A row of two buttons, "Cancel" at (10, 10) and "Ok" at (100, 10), each
// 90 x 24, in a view of the given frame. Either button marks the view to
// close and stops the modal loop that runs the panel (the dialog holding the
// view answers, or the GTK main loop returns); Ok also marks it accepted.
// The font and colour panels each have one of these twins.
class KivoPanelAccessoryView {
 public:
  KivoPanelAccessoryView() = default;
  ~KivoPanelAccessoryView();
  KivoPanelAccessoryView(const KivoPanelAccessoryView&) = delete;
  KivoPanelAccessoryView& operator=(const KivoPanelAccessoryView&) = delete;

  // Builds the view and its buttons (once); false without a display.
  bool InitWithFrame(int16_t x, int16_t y, int16_t width, int16_t height);
  void ResetFlags();
  void CancelPressed();
  void OkPressed();
  bool ClosedWithOk() const { return okPressed_; }
  bool ShouldClose() const { return shouldClose_; }
  GtkWidget* OkButton() const { return okButton_; }
  GtkWidget* CancelButton() const { return cancelButton_; }
  // The view to put into a panel (it keeps a reference of its own).
  GtkWidget* View() const { return view_; }

 private:
  void StopModal();

  GtkWidget* view_ = nullptr;
  GtkWidget* cancelButton_ = nullptr;
  GtkWidget* okButton_ = nullptr;
  bool okPressed_ = false;
  bool shouldClose_ = false;
};
using KivoFontPanelAccView = KivoPanelAccessoryView;
using KivoColorPanelAccView = KivoPanelAccessoryView;
