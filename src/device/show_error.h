// Start-up errors are shown to the user in a modal message box.
#pragma once

// Formats the text printf-style (cut at 4999 characters) and shows it in a
// box captioned "Error !", owned by the foreground window, until the user
// closes it.
void ShowError(const char* format, ...) __attribute__((format(printf, 1, 2)));
