#!/usr/bin/env bash
# Continuous integration for the GUI games: installs xboard, the virtual X
# server, hoichess and polyglot when they are missing (as root, without
# questions), brings the optimised build up to date (build/, or $BUILD) and
# plays the games; any fault fails the run.
set -euo pipefail
cd "$(dirname "$0")/../.."
export PATH=$PATH:/usr/games

need=()
command -v xboard >/dev/null || need+=(xboard)
command -v xvfb-run >/dev/null || need+=(xvfb)
command -v xauth >/dev/null || need+=(xauth)
command -v hoichess >/dev/null || need+=(hoichess)
command -v polyglot >/dev/null || need+=(polyglot)
if [ ${#need[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}"
fi

build=${BUILD:-build}
make build BUILD="$build"
bash tests/xboard_gui/play_games.sh "$build/vorn" "$build/xboard_gui"
