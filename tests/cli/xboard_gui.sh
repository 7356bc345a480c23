#!/usr/bin/env bash
# Whole games under xboard against hoichess (see xboard_gui/play_games.sh).
# Skipped (status 77) when the GUI, the virtual X server or the opponent is
# not installed, and in the sanitizer pass, which would only slow the games.
# Usage: xboard_gui.sh VORN VORN_PERFT, from the repository root.
set -u
if [ -n "${VORN_SANITIZED:-}" ]; then
  echo "skipped: the GUI games are not replayed under the sanitizers"
  exit 77
fi
export PATH=$PATH:/usr/games
missing=""
for tool in xboard xvfb-run xauth hoichess polyglot; do
  command -v "$tool" >/dev/null || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  echo "skipped: not installed:$missing"
  echo "install them with: apt-get install -y xboard xvfb xauth hoichess polyglot"
  exit 77
fi
# The PGN and logs go beside the binary, in its build directory.
exec bash tests/xboard_gui/play_games.sh "$1" "$(dirname "$(realpath "$1")")/xboard_gui"
