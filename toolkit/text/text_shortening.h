// A text made to fit a width or an alert's box by giving up characters for an ellipsis: those of the paths it quotes first, so that what is said of each path stays whole.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct Rect;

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

// Whether a whole text fits where its caller lays it out.
using KivoTextFits = std::function<bool(const std::string& utf8)>;

// The one rule of an alert that quotes a path: `utf8` with each text it quotes (a file's path) wider than
// `lines` lines of `width` by `measure` given up in its middle down to that width (KivoShortenText), the words
// around it kept whole. With `fits`, while the whole text does not fit, its quoted texts give up more, a
// quarter of a line at a time, down to a quarter of a line each; a text that quotes nothing is as given.
std::string KivoShortenQuotedTexts(const std::string& utf8, float width, float lines, const KivoTextMeasure& measure,
                                   const KivoTextFits& fits = nullptr);

// The UTF-8 text as TETextBox shows it whole in `box`, in the current port's font: its quoted texts given up
// in their middle (KivoShortenQuotedTexts), to two lines of the box each and further while its wrapped lines
// are taller than the box, so that what the alert says after a long path shows.
std::string KivoFitQuotedTextsInBox(const std::string& utf8, const Rect& box);
