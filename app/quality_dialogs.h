// The page image's quality: the current page's score kept in its entry, the quality words, and the two dialogs that show the five scores.
#pragma once

#include "toolkit/base/types.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/ui/dialogs.h"

struct ContexteDialogue;

// The quality words (ten, worst first): 'STR#' 1030 + language.
constexpr int16_t kListeMotsQualite = 1030;
constexpr const char* kPageAidePremiersPas = "firststep.htm";

// The current page's overall score, -1 without a page or a page image. A
// score kept in the page entry is given as it is; otherwise it is measured
// on a copy of the image spooled to a temporary file, which then becomes
// the page's image, and kept in the entry.
int16_t QualitePageCourante();
// The word of the current page's score, "..." when it has none.
const char* TexteQualitePageCourante();
// Word (s / 100 + 1) of the list, s being the score kept within 0 .. 999.
const char* TexteQualite(int16_t score);
// The current page's image changed: its score is measured again when next
// asked for, and the page window's title is rebuilt.
void InvalideQualitePage();

// The first-steps dialog (2060 + language): the current page's five scores,
// OK and the first-steps help page.
void DialogueQualiteImage();
// Opens it and measures the page, without waiting for a click (the dialog
// above runs it); null when the dialog cannot be opened.
DialogPtr OuvreDialogueQualiteImage(ContexteDialogue* contexte);

// The quality of a fresh scan (2070 + language): 1 keep it, 2 scan again,
// 0 give up. The staff search takes the image and disposes of it; the
// page-analysis record is the same afterwards.
int16_t DialogueDetailQualiteImage(KivoOffscreen* image);
// Opens it and measures the image (disposed of by the search); null when the
// dialog cannot be opened. FermeDialogueDetailQualite closes it and puts the
// page-analysis record back.
DialogPtr OuvreDialogueDetailQualite(KivoOffscreen* image, ContexteDialogue* contexte);
void FermeDialogueDetailQualite(ContexteDialogue* contexte);
