// The real system has no test seam: nothing can be made to fail on demand
// and nothing is journalled, so this header declares nothing and the
// Windows build has no failure points. The seam's tests run on Linux, against
// the layer in platform/common/ and the window systems beside it.
#pragma once
