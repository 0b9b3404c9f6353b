#!/bin/sh
# Installs the build into a fresh prefix and runs the installed game there: it must find
# the assets installed beside it, not the source tree's.
#   installed_game.sh BUILD_DIR WORK_DIR
set -eu
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

for f in bin/morvak share/morvak/scenes/Menu.json share/morvak/scenes/MorvakGame.json \
  share/morvak/resources/Models/Morvak.json share/applications/morvak.desktop \
  share/icons/hicolor/192x192/apps/morvak.png; do
  [ -f "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
grep -qx 'Exec=morvak' "$prefix/share/applications/morvak.desktop" || {
  echo "the desktop entry does not start morvak"
  exit 1
}
grep -qx 'Icon=morvak' "$prefix/share/applications/morvak.desktop" || {
  echo "the desktop entry does not name the icon"
  exit 1
}

unset MORVAK_ASSETS
"$prefix/bin/morvak" --help >"$work/help.txt"
grep -qx "Assets: $prefix/share/morvak" "$work/help.txt" || {
  echo "the installed game looks for its assets elsewhere:"
  grep Assets "$work/help.txt"
  exit 1
}

# The installed game plays: from the splash through the menu's loader to the menu.
cat >"$work/play.txt" <<'SCENARIO'
seed 1
load Splash
frames 2
click Canvas/TapButton
seconds 3.5
expect-scene Menu
SCENARIO
"$prefix/bin/morvak" --headless --data-dir "$work/data" --script "$work/play.txt"
echo "installed game ok"
