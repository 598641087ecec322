#!/usr/bin/env bash
# The install tree: `cmake --install` into a scratch prefix gives programs that run from there (their
# own module and libraries, not the build tree's), a desktop entry that desktop-file-validate accepts
# and its icon.   Usage: install_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1 build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/usr
fail() { echo "install test: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
for file in bin/quelvar-desktop bin/quelvar-sql bin/quelvar-admin lib/quelvar/libQuelvar.so \
            lib/quelvar/Setup.ini lib/quelvar/help/HospCheck_main.htm \
            share/applications/quelvar-desktop.desktop share/icons/hicolor/scalable/apps/quelvar-desktop.svg; do
  [ -e "$prefix/$file" ] || fail "$file is not installed"
done

# Every library of ours resolves inside the prefix.
ldd "$prefix/lib/quelvar/quelvar-desktop" | grep quelvar | grep -v "=> $prefix/lib/quelvar/" \
  && fail "a library resolves outside the prefix"
desktop-file-validate "$prefix/share/applications/quelvar-desktop.desktop" || fail "desktop entry refused"
grep -q '^Icon=quelvar-desktop$' "$prefix/share/applications/quelvar-desktop.desktop" || fail "icon not named"

# Run from the prefix, as the menu entry does: on the PATH, from another folder.
cd "$scratch"
"$prefix/bin/quelvar-admin" --version | grep -q '^quelvar-admin ' || fail "quelvar-admin does not run"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$scratch/data" QT_QPA_PLATFORM=offscreen \
  PATH="$prefix/bin:$PATH" quelvar-desktop --screenshot "$scratch/shot.png" 2>"$scratch/err" \
  || { cat "$scratch/err" >&2; fail "quelvar-desktop --screenshot failed"; }
[ "$(head -c 8 "$scratch/shot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "no PNG written"
[ "$(stat -c %s "$scratch/shot.png")" -gt 20000 ] || fail "the picture is too small to hold the window"
echo "install test: passed"
