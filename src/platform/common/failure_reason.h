// Why a window could not be made. The program reports the failure in an error
// box with a fixed text; the reason follows on stderr, once: when the box has
// been closed (or its text written to stderr where none can be shown), or at
// exit if no box came.
#pragma once

#include <string>

void NoteFailureReason(const std::string& reason);
// Writes the noted reason, if any, to stderr and forgets it.
void TellFailureReason();
