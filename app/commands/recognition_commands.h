// What the recognition commands start after a run, replaceable for the tests.
#pragma once

// The score editor's start after a recognition (LanceEditeurPartition by
// default); null restores it.
using LanceEditeurProc = void (*)();
void DefinitProcLanceEditeur(LanceEditeurProc proc);
