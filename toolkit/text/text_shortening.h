// A line of text made to fit a width by giving up characters for an ellipsis: those of the path it quotes first, so that what is said of the path stays whole.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The width of a UTF-8 text in pixels, in whatever font its caller draws it.
using KivoTextMeasure = std::function<float(const std::string& utf8)>;

// The first quoted text of `utf8` at or after byte `from`: its opening and closing quotes' offsets. A quote
// opens at the text's start or after a space or an opening bracket, before a character that is no space; it
// closes after a character that is no space, at the end or before a character that is no letter or digit. An
// apostrophe inside a word ("don't", "d'un") does neither. False when no quoted text follows.
bool KivoFindQuotedText(const std::string& utf8, size_t from, size_t* open, size_t* close);

// `utf8` as it fits `width` by `measure`: itself when it fits. Else it gives up the fewest characters of the
// first text it quotes (a file's path), a quarter of what stays of them before the ellipsis and the rest after,
// so that the path's start and its file's name show; a text that quotes none, or too wide even so, gives up
// the middle of the whole text; an ellipsis alone when nothing fits. Characters are never split.
std::string KivoShortenText(const std::string& utf8, float width, const KivoTextMeasure& measure);
