// Figures (real numbers) as text in the files the program writes and reads:
// one form, with a point for the decimal sign, whatever the process locale.
//
// The platform's start sets the whole process locale from the environment,
// and printf's and strtod's decimal sign follow it (a comma in French), so
// every figure that goes into a file or comes out of one is turned into text
// and back here, never through those.
#pragma once

#include "toolkit/base/types.h"

// The figure with `decimals` (0 to 99) digits after the point: the text
// "%.*f" gives in the C locale ("nan", "inf" and "-inf" as it gives them).
// Its length, or -1 (and an empty text, when there is room for one) when it
// does not fit in `size` bytes with its terminator.
int32_t KivoFormatFixedFigure(double value, int32_t decimals, char* out, int32_t size);
// The figure in the shortest of the fixed and the exponent form, with at
// most `precision` (1 to 99; 0 counts as 1) significant digits and no
// trailing zeros: the text "%.*g" gives in the C locale. Its length, or -1
// as above.
int32_t KivoFormatGeneralFigure(double value, int32_t precision, char* out, int32_t size);

// The figure at the start of the text, as strtod (strtof) reads it in the C
// locale: blanks first, a sign, digits with a point, an exponent, the
// hexadecimal form, "inf", "infinity" and "nan"; out of range it is an
// infinity or 0 as strtod gives them. `end` (when given) gets where the
// figure ends, the text itself when it holds none (the value is then 0).
double KivoReadFigure(const char* text, const char** end = nullptr);
float KivoReadFigureFloat(const char* text, const char** end = nullptr);

// The same, where a comma may stand for the point: the decimal comma of a
// figure that a program wrote under a locale that has one. It is the comma
// that follows the figure's sign and its whole digits, if any, and stands
// before a digit ("1,5", "-0,500", ",5"); a comma anywhere else ends the
// figure, as it does for KivoReadFigure.
float KivoReadFigureFloatOrComma(const char* text, const char** end = nullptr);
