// A round trip to the X server the X window system is connected to, for the
// benchmarks: once it is answered, the server has carried out every request
// made before (the last frame's put included).
#pragma once

// Nothing while the X window system is not running.
void RoundTripToX11Server();
