// What the control manager's files share.
#pragma once

#include "toolkit/ui/controls.h"

// The owner's port is current for the duration of a scope.
class OwnerPort {
 public:
  explicit OwnerPort(WindowPtr owner) {
    GetPort(&saved_);
    if (owner) SetPort(&owner->port);
  }
  ~OwnerPort() { SetPort(saved_); }
  OwnerPort(const OwnerPort&) = delete;
  OwnerPort& operator=(const OwnerPort&) = delete;

 private:
  KivoPort* saved_ = nullptr;
};

// The drag record that message 6 reads (its limit rect's top-left holds the
// point where the drag started) and fills.
KivoIndicatorDragConstraint* KivoControlDragRecord();
