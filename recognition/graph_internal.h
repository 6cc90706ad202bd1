// Helpers shared by the graph files: record allocation and list appends.
#pragma once

#include "recognition/graphs.h"

// A graph record whose row block holds `nbRuns` runs; every row starts empty
// with its run pointer at the start of the runs (the caller places them).
Graphe* NouveauGraphe(const Rect& bornes, int32_t nbRuns);
