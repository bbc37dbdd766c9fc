#pragma once
// What cancels vemox-convert from outside: SIGINT and SIGTERM on POSIX; Ctrl-C, Ctrl-Break and closing
// the console window on Windows. The first one cancels through the request (exit status 130, or 143
// for SIGTERM and a closed console); a second one is held until the cancelled export's observation files
// are removed, so that none of them stays; a third ends the program at once. One implementation per
// platform.

#include "cli/cancel_request.h"

namespace vemox {

// Once at start-up. Installs the handlers and returns the request that they cancel. On POSIX it also
// ignores SIGXFSZ, so that a file-size limit fails the write (code 5, like a full disk) instead of
// ending the program. A signal that the program was started with ignored stays ignored.
const CancelRequest& CancelOnSignals();

// When the read of an answer ended without one. On Windows, a Ctrl-C ends the read and reaches its
// handler on a thread of its own, perhaps a moment later: wait that moment (a quarter of a second at
// most) for `token`, so that the batch ends as cancelled rather than answered No. Nothing elsewhere:
// a POSIX signal handler has run before the read returns.
void AwaitCancelAfterInputEnded(const CancelToken& token);

// After the batch has ended, its cancelled file's observation files removed and the last words
// written: a closed console window waits for this (a few seconds at most) before the program ends.
void NoteRunEnded();

// After a run that a signal cancelled (`exitStatus` 130 or 143), once its files are removed and its last
// words written: on POSIX the program ends by that signal, its default action restored, so that the
// shell that runs it sees the signal (and a loop around it stops); on Windows this returns, and the exit
// status tells.
void EndAsCancelled(int exitStatus);

}  // namespace vemox
