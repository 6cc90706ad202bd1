// Whose a page's PDF scale is (the automatic rule's or the user's), as a document file or the clipboard gives it, and the page's PDF page loaded at the scale that meaning asks for.
#pragma once

#include "toolkit/graphics/offscreens.h"

struct PageDocument;

// The page's scale back to automatic, measured again at its next load.
void EchellePdfAutomatique(PageDocument* page);

// Gives the scale a page was read with its meaning. `dit`: the page's
// record says whose its scale is, as a document file's page block does with
// its key EchellePdfMesuree; ForceEchellePdf is then the user's scale (0
// none) and `mesuree` the scale the automatic rule last measured (0 none),
// taken as it stands so that the page is not measured again. Without it (a
// document or a clipboard page of an older program), a ForceEchellePdf other
// than 0 may be the scale that program chose and rendered at, in its own
// units, or a hand-edited one: kEchellePdfAncienne.
void SensEchellePdfLu(PageDocument* page, bool dit, float mesuree);

// The same for a record that keeps a page's scale as the page held it
// (ForceEchellePdf, the automatic rule's measure itself when it is that
// rule's) beside whose it is, as the page clipboard's does: `sens` is that
// SensEchellePdf, or any other value when the record does not say (an
// older program's), which reads as SensEchellePdfLu reads an older page.
void SensEchellePdfRecu(PageDocument* page, int sens);

// The scales a document file keeps of the page: the user's (`force`, 0 for
// the automatic rule) and the automatic rule's measure (`mesuree`, 0 when
// none). False when the page's scale is still kEchellePdfAncienne: the file
// keeps `force` as it was read, without saying whose it is.
bool EchellesPdfAEcrire(const PageDocument* page, float* force, float* mesuree);

// The page's PDF page (its file at `chemin`) rendered at the scale its
// meaning asks for, which the page keeps: the automatic rule's for scale 0
// (and the page's scale is then the automatic rule's), the scale itself
// otherwise, but for a kEchellePdfAncienne scale on a page that a quarter
// turn stands upright. Such a page was rendered by older programs with scale
// 1 setting its height as it lay in its file, and what they chose was
// written back as its scale (1 whenever the staves measured 12 pixels an
// interline there): it is rendered at its scale and measured, and rendered
// again at 14 pixels an interline as the automatic rule does when its
// staves come out closer than 12 there, which no scale the automatic rule
// chooses today does; it is the automatic rule's from then on. A page that
// cannot be rendered keeps its scale and its meaning.
KivoOffscreen* ChargePagePdfDePage(const char* chemin, PageDocument* page);
