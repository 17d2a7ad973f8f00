// The title the program's window has once the field is seeded, as the tests
// expect it (kept apart from the program's own text, so that a change there
// shows).
#pragma once

inline constexpr char kWindowTitle[] = "Motefield press 1-5 keys to change level";
