// Configuration-file strings by section and key. This system keeps no
// configuration file: a read answers the caller's default and a write stores
// nothing.
#pragma once

#include "toolkit/base/types.h"

// Copies the default (null counts as "") into the buffer, at most size - 1
// bytes and a terminating 0, and returns the number of bytes copied. The
// buffer is left alone when it is null or size is below 1 (result 0).
int32_t KivoGetProfileString(const char* section, const char* key, const char* fallback, char* buffer,
                             int32_t size);
// Writes nothing; returns 0.
int32_t KivoWriteProfileString(const char* section, const char* key, const char* value);
