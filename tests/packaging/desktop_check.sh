#!/usr/bin/env bash
# Checks the desktop integration files with the desktop's own validators: the .desktop entry
# (desktop-file-validate), the AppStream metainfo (appstreamcli validate --no-net, which fails
# on warnings too), that the entry starts the window's launcher by its full path, that the
# metainfo launches that entry and both name the installed icon, and that the icon is a 48x48
# PNG plus an SVG.
#
#   desktop_check.sh DESKTOP_FILE METAINFO_FILE PNG_ICON SVG_ICON
# Exits 77 (skipped) when desktop-file-validate or appstreamcli is not installed.
set -euo pipefail
desktop=$1 metainfo=$2 png=$3 svg=$4
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped"; exit 77; }
done

out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
# Hints are suggestions, not faults; anything else the validator says is.
if grep -v ': hint: ' <<<"$out" | grep -q .; then fail "desktop-file-validate: $out"; fi
out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || fail "appstreamcli: $out"

id=$(basename "$desktop")
grep -qF "<launchable type=\"desktop-id\">$id</launchable>" "$metainfo" ||
  fail "$metainfo does not launch $id"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ "$icon" = "$(basename "$png" .png)" ] || fail "Icon=$icon is not the PNG $(basename "$png")"
[ "$icon" = "$(basename "$svg" .svg)" ] || fail "Icon=$icon is not the SVG $(basename "$svg")"
grep -qF "<icon type=\"stock\">$icon</icon>" "$metainfo" || fail "metainfo names another icon"
grep -qE '^Exec=/.*/wordlode/wordlode-launcher$' "$desktop" ||
  fail "$desktop does not start wordlode through its launcher"

# PNG signature, then the IHDR chunk's width and height (big-endian) at bytes 16 to 23.
[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png: no PNG"
[ "$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')" = "0 0 0 48 0 0 0 48" ] ||
  fail "$png: not 48x48"
grep -q '<svg[^>]*viewBox="0 0 48 48"' "$svg" || fail "$svg: no square viewBox"
if command -v rsvg-convert >/dev/null; then
  rsvg-convert -w 256 -h 256 "$svg" >/dev/null || fail "$svg does not render"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures desktop checks failed"
  exit 1
fi
echo "desktop entry, metainfo and icons: all checks passed"
