#!/usr/bin/env bash
# Installs the desktop host for one user, or removes it again. No root needed.
#   scripts/install.sh install PREFIX PROGRAM VERSION
#   scripts/install.sh uninstall PREFIX
# Layout: PREFIX/share/tessam/versions/VERSION/tessam, PREFIX/share/tessam/current -> that folder,
# the launcher PREFIX/bin/tessam, the menu entry PREFIX/share/applications/com.corvix.Tessam.desktop
# and its icons under PREFIX/share/icons/hicolor. Updates add version folders and move `current`.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
app_id=com.corvix.Tessam
launcher_mark="# Starts the installed Tessam"

usage() {
  echo "usage: $0 install PREFIX PROGRAM VERSION | uninstall PREFIX" >&2
  exit 2
}

[ $# -ge 2 ] || usage
action=$1
prefix=$2
case "$prefix" in
  /*) ;;
  *) echo "install: PREFIX must be an absolute path: $prefix" >&2; exit 2 ;;
esac
# The prefix is written into the launcher (single quotes) and the menu entry (double quotes).
if [[ "$prefix" =~ [\'\"\`\$\\|\&[:cntrl:]] ]]; then
  echo "install: PREFIX may not hold quotes, \`, \$, \\, |, & or control characters: $prefix" >&2
  exit 2
fi
root="$prefix/share/tessam"
launcher="$prefix/bin/tessam"
entry="$prefix/share/applications/$app_id.desktop"
icons="$prefix/share/icons/hicolor"

# Moves the link `name` in $root to `target` by renaming a new link over it.
relink() {
  ln -sfn "$2" "$root/$1.new"
  mv -Tf "$root/$1.new" "$root/$1"
}

refresh_menus() {
  if command -v update-desktop-database >/dev/null; then
    update-desktop-database -q "$prefix/share/applications" 2>/dev/null || true
  fi
  if command -v gtk-update-icon-cache >/dev/null && [ -f "$icons/index.theme" ]; then
    gtk-update-icon-cache -q -t "$icons" 2>/dev/null || true
  fi
}

case "$action" in
  install)
    [ $# -eq 4 ] || usage
    program=$3
    version=$4
    if ! [[ "$version" =~ ^[0-9]{1,9}(\.[0-9]{1,9}){0,3}$ ]]; then
      echo "install: VERSION must be numbers joined by dots: $version" >&2
      exit 2
    fi
    [ -x "$program" ] || { echo "install: no program at $program" >&2; exit 1; }

    mkdir -p "$root/versions" "$prefix/bin" "$(dirname "$entry")"
    chmod 700 "$root"
    folder="$root/versions/$version"
    rm -rf "$folder.new"
    mkdir "$folder.new"
    install -m 755 "$program" "$folder.new/tessam"
    rm -rf "$folder"
    mv "$folder.new" "$folder"
    # Installing over another version keeps it as the way back until this one has started.
    old="$(readlink "$root/current" 2>/dev/null || true)"
    if [ -n "$old" ] && [ "$old" != "versions/$version" ] && [ -d "$root/$old" ]; then
      relink previous "$old"
    fi
    relink current "versions/$version"

    sed "s|@ROOT@|$root|" "$here/host/packaging/launcher.sh.in" >"$launcher.new"
    chmod 755 "$launcher.new"
    mv -f "$launcher.new" "$launcher"
    sed "s|@LAUNCHER@|$launcher|g" "$here/host/packaging/$app_id.desktop.in" >"$entry"
    for size in 192 512; do
      install -D -m 644 "$here/web/public/icon-$size.png" "$icons/${size}x$size/apps/$app_id.png"
    done
    install -D -m 644 "$here/web/public/logo.svg" "$icons/scalable/apps/$app_id.svg"
    refresh_menus
    echo "install: Tessam $version in $root; start it from the menu or with $launcher"
    ;;
  uninstall)
    [ $# -eq 2 ] || usage
    # Only a launcher this script wrote is removed.
    if [ -f "$launcher" ] && grep -q "^$launcher_mark" "$launcher"; then rm -f "$launcher"; fi
    rm -f "$entry"
    for size in 192x192 512x512; do rm -f "$icons/$size/apps/$app_id.png"; done
    rm -f "$icons/scalable/apps/$app_id.svg"
    if [ -d "$root" ]; then
      rm -rf "$root/versions" "$root/staging"
      rm -f "$root/current" "$root/previous" "$root/current.new" "$root/previous.new" \
        "$root/update.lock"
      # The web view keeps the user's own data beside the program; that stays.
      rmdir "$root" 2>/dev/null || true
    fi
    refresh_menus
    echo "uninstall: Tessam removed from $prefix"
    ;;
  *) usage ;;
esac
