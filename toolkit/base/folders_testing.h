// Test seam of the folder layer: empties the toolkit folder table so that
// the system-files search runs again.
#pragma once

void KivoResetToolkitFoldersForTesting();
