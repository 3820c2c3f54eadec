# A real X display for window tests, the benchmark and the port tests, with
# helpers to start the game in it, find its window, photograph it and wait
# for what a test checks. Needs tools/packages-test.txt installed. Sourced;
# each part has one concern:
here_x_session=$(dirname "${BASH_SOURCE[0]}")
. "$here_x_session/checks.sh"         # the one failure convention
. "$here_x_session/retry.sh"          # time: waits with deadlines, tries again
. "$here_x_session/x-server.sh"       # Xvfb, openbox, another window
. "$here_x_session/window-shots.sh"   # the game's window: find, shoot, compare
. "$here_x_session/game-keys.sh"      # start the game, press keys, close it
