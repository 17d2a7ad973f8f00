// Message boxes are shown from a forked child process (our own X box, or
// zenity), and the program waits for it to end. The child would inherit
// the program's close-signal handling and outlive a killed program; here it
// tells the program its process id, dies with the program, and a close
// signal while the box is up takes the box down, after which the signal
// counts as it would without a box. A box that failed or was taken down is
// not tried again another way.
#pragma once

// Around the fork of the box's child.
void BeginBoxChild();
// True when a close signal took the box down.
bool EndBoxChild();
// From a signal handler: takes the box down when one is up, and says
// whether one was.
bool TakeDownBox();
