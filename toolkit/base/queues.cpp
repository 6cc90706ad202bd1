// Classic queues: append at the tail, unlink anywhere.
#include "toolkit/base/queues.h"

// Keeps singly linked queues by head and tail, with each walk and relink done under the event
// queue lock. Elements carry their own link, so nothing is allocated or freed here.
void Enqueue(QElem* element, QHdr* header) {
  if (!element || !header) return;
  KivoLockEventQueue();
  for (QElem* e = header->qHead; e; e = e->qLink) {
    if (e == element) {
      KivoUnlockEventQueue();
      return;
    }
  }
  element->qLink = nullptr;
  if (header->qTail) header->qTail->qLink = element;
  header->qTail = element;
  if (!header->qHead) header->qHead = element;
  KivoUnlockEventQueue();
}

void Dequeue(QElem* element, QHdr* header) {
  if (!element || !header) return;
  KivoLockEventQueue();
  QElem* previous = nullptr;
  for (QElem* e = header->qHead; e; previous = e, e = e->qLink) {
    if (e != element) continue;
    if (previous) {
      previous->qLink = e->qLink;
    } else {
      header->qHead = e->qLink;
    }
    // When the tail goes, its predecessor becomes the tail, or null if the queue is now empty.
    if (header->qTail == e) header->qTail = previous;
    break;
  }
  KivoUnlockEventQueue();
}
