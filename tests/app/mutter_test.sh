#!/usr/bin/env bash
# The real program under GNOME's mutter (nested in a private Xvfb, --nested
# --wayland, with a D-Bus session of its own), driven as a user would: the
# window shows the seeded frame at 800 x 600; keys; another client taking
# the focus; the close button; mutter going away. mutter's pictures lag
# behind: every check polls until the picture is what it should be.
# Usage: mutter_test.sh MOTEFIELD MOTEFIELD_SNAPSHOT LOCATE_FRAME
set -uo pipefail

source "$(dirname "$0")/../support/compositor_leg.sh"
compositor=mutter
program_stderr=$work/stderr
compositor_log=$work/mutter.log

start_mutter_session "$work" || fail "no nested mutter"

reference seeded frames:1

start_program
check_window_shown 20 10
check_keys 10 10

# Another client takes the focus: frames stop; when it goes, they resume.
check_focus 2 10 covered

# The close button of libdecor's frame ends the program with 0.
check_enter 10
close_by_frame
check_closed 10 "closing the window"

# mutter goes away: the message and 1.
start_program
check_compositor_lost 20 "$mutter_pid"
