// A round trip to the X server the program's window is on, for timing what
// the server does on a present: once it is answered, the server has carried
// out every request the program sent before it.
#pragma once

// Nothing when no window is live or it is not on X.
void ServerRoundTrip();
