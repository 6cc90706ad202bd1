// The document state: the open document's name, pages and recognition settings.
#pragma once

#include "documents/recognition_settings.h"
#include "toolkit/base/types.h"

struct ListePagesRecord {
  uint8_t Modifie;
  char DossierDocument[781];   // folder of the document file; empty when untitled
  char NomDocument[780];       // the document file's name; empty when untitled
  int16_t NbPages;
  Handle Pages;                // PageDocument entries
  ConfigReconnaissance Config; // the document's recognition settings
  int16_t PageCourante;        // -1 for none
};

// The open document (one at any time).
extern ListePagesRecord ListePages;
