// The screen while the page is active: the browser keeps it on or lets it
// blank by its own rules, whatever the page does.
#include "common/screen_hold.h"

void HoldScreenOn(WindowRecord&, bool) {}
