// Batches of the recognise program: files shared out to worker processes, their lines printed in input order.
#pragma once

// Recognises file number `index` of the batch, printing its lines on the
// standard output; true when every page of it was recognised and written.
using RecogniseFileProc = bool (*)(int index, const char* path);

// The number of workers when none is asked for: the processors online.
int DefaultWorkerCount();

// Recognises the files with up to `workers` processes forked from this one
// (one file at a time each, the next file going to the first worker free).
// Each file's lines are printed whole, in the order of the files, as soon as
// the files before it are done. A worker that dies fails its file, and the
// others go on. Gives the number of files that failed. One worker, or one
// file, runs in this process.
int RecogniseBatch(const char* const* files, int count, int workers, RecogniseFileProc recognise);

// For a signal handler of the process that runs the batch (only calls that
// are safe there): ends the running workers with SIGTERM, so that each
// removes its own files, and waits until every one has gone. A worker's own
// handler finds no workers.
void StopWorkersOnSignal();
