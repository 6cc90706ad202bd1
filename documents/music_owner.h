// Which run wrote a music file of the output folder, as the result file kept beside it records, and the one
// rule of what a run asks before its music replaces that file.
#pragma once

#include <cstddef>
#include <cstdint>

// The runs that write a music file: one page's recognition (the page's index, 0 or more), a batch of every
// page of the document, and a batch that ended before its last page (stopped by the user, or at a page it
// could not read), whose music holds the pages read before.
constexpr int16_t kRunLot = -1;
constexpr int16_t kRunLotInterrompu = -2;

// Records the run that writes the result file into its document head (the current tagged-text stream): a
// page's recognition by its file's full path and its number ("AuteurPage"), a batch by its document's full
// path ("AuteurLot") or, for an untitled document, by the full path and number of each of its pages
// ("AuteurLotPage", in page order). A path a quoted text can't hold is not recorded: the file then reads as
// one from before runs were recorded. False when a byte could not be written.
bool EcritAuteurResultat(int16_t run);

// The questions of the alert list a run asks before its music replaces a file that another run wrote.
// ^0 is the music file's full path, ^1 what the file holds (the page's file, the document), as
// QuestionRemplacementMusique gives it; the stopped batch's question takes them as ^2 and ^3, after the pages
// read and the pages of the run.
constexpr int16_t kQuestionArretRemplace = 11;     // a batch ended early, over any file of its name
constexpr int16_t kQuestionPageSurLot = 12;        // a page's music over a batch's
constexpr int16_t kQuestionLotSurPage = 13;        // a batch's over a page's
constexpr int16_t kQuestionPageSurAutrePage = 22;  // a page's over another page's
constexpr int16_t kQuestionLotSurAutreLot = 26;    // a batch's over another document's batch
constexpr int16_t kQuestionAuteurInconnu = 27;     // over a file whose result file is missing or unreadable

// The one rule every writer of a music file follows: the question (its number in the alert list, above)
// that run `run` asks, and the user must agree to, before its music replaces the file `musique` of the
// output folder; 0 when it replaces the file unasked, that is when there is none, or when its result file
// records this very page (the same file, by its full path, and the same page number) for a page's
// recognition, or this very document (the same document file, or for an untitled one the same pages) for a
// batch. A batch that ended early asks before it replaces any file. A result file written before runs were
// recorded names no folder: asked once, and replaced, it records its run. `detenteur` gets what the file
// holds, for the question to name: the page's file (its full path, ", page N" after for a later page; its
// name alone in an older file) or the batch's document (its full path, or an untitled one's page files);
// empty for none. For a batch that ended early, whose question is asked over any file, it says in words
// which of these the file holds, or that its run is not known.
int16_t QuestionRemplacementMusique(int16_t run, const char* musique, char* detenteur, size_t taille);
