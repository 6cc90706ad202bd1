// Test seam of the Resource Manager: the write call used while rewriting a
// file, so that tests can make a write fail part way. Null restores fwrite.
#pragma once

#include <cstddef>
#include <cstdio>

using KivoResourceWriteProc = size_t (*)(const void* data, size_t size, size_t count, FILE* stream);
void KivoSetResourceWriteProc(KivoResourceWriteProc proc);
// Number of resource files open.
int32_t KivoOpenResourceFileCount();
