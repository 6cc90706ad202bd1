// The type lists of the standard file panels: "label|*.ext;*.ext|label|..." turned into allowed extensions, save formats, and the names a chosen format gives.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "toolkit/base/types.h"

// The extensions a filter allows, in order: after the first label, every
// text that follows a '.' up to the next ';', '|' or the end ("*.*" gives
// "*", any file). Empty (no restriction) without a filter or without '|'.
std::vector<std::string> KivoFilterExtensions(const char* filter);
// Whether a file name ends in one of the extensions, case-insensitively;
// "*" and an empty list take every name.
bool KivoNameMatchesExtensions(const char* name, const std::vector<std::string>& extensions);

// The save panel's format titles: an empty title, then each label of the
// filter (its segments at even positions), cut at 250 bytes.
std::vector<std::string> KivoFilterFormats(const char* filter);
// The extension a format title gives: the letters and digits after its last
// '.' ("Music (*.xml)" gives "xml"), or of its first three characters when
// it has no '.' ("LFS file" gives "LFS").
std::string KivoFormatExtension(const char* title);
// A name's base: cut at its last '.' when that dot is not the first character.
std::string KivoNameBase(const char* name);
// The file name after choosing a format: the base, '.', the format's extension.
std::string KivoNameForFormat(const char* name, const char* title);
// The chosen format and the path that goes with it: `selected` when it is
// 1 or more; else, with a typed extension and two formats or more, the last
// format whose title begins with it (case-insensitively); else 0. A format
// with a title replaces the path's extension by its own.
int16_t KivoChooseSaveFormat(const char* path, const std::vector<std::string>& formats, int16_t selected,
                             std::string* result);
