// Classic singly linked queues and the lock of the event and timer queues.
#pragma once

#include "toolkit/base/types.h"

// Every queue element begins with its link to the next element.
struct QElem {
  QElem* qLink;
};

struct QHdr {
  int16_t qFlags;
  QElem* qHead;
  QElem* qTail;
};
using QueueHeader = QHdr;

// Appends the element at the tail unless it is already in the queue.
void Enqueue(QElem* element, QHdr* header);
// Unlinks the element wherever it is; nothing when it is absent.
void Dequeue(QElem* element, QHdr* header);

void KivoLockEventQueue();
void KivoUnlockEventQueue();
