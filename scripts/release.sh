#!/usr/bin/env bash
# Makes an update release of the desktop host from a built program:
#   scripts/release.sh VERSION PROGRAM KEY OUT BASE_URL [NOTES]
# OUT receives, ready to be put at BASE_URL on the update host:
#   tessam-VERSION-linux-x86_64.tar.gz          the package: the one folder VERSION/ with the program
#   tessam-VERSION-linux-x86_64.tar.gz.minisig  its minisign signature; the trusted comment names
#                                               the version, which the host checks
#   latest.json                                 the manifest the host reads
#   version.json                                the version file the interface reads in a browser
# KEY is a minisign secret key file; minisign asks for its password when it has one.
set -euo pipefail

[ $# -ge 5 ] || {
  echo "usage: $0 VERSION PROGRAM KEY OUT BASE_URL [NOTES]" >&2
  exit 2
}
version=$1 program=$2 key=$3 out=$4 base=${5%/} notes=${6:-}
if ! [[ "$version" =~ ^[0-9]{1,9}(\.[0-9]{1,9}){0,3}$ ]]; then
  echo "release: VERSION must be numbers joined by dots: $version" >&2
  exit 2
fi
case "$base" in
  https://?*) ;;
  *) echo "release: the base address must be https: $base" >&2; exit 2 ;;
esac
[ -x "$program" ] || { echo "release: no program at $program" >&2; exit 1; }
[ -f "$key" ] || { echo "release: no secret key at $key" >&2; exit 1; }

name="tessam-$version-linux-x86_64.tar.gz"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/$version"
install -m 755 "$program" "$work/$version/tessam"
# The same program makes the same package: fixed owner, order and times.
tar -C "$work" --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 -cf - "$version" |
  gzip -n >"$out/$name"

now="$(date -u +%s)"
minisign -S -s "$key" -m "$out/$name" -x "$out/$name.minisig" \
  -t "$(printf 'timestamp:%s\tfile:%s\tversion:%s' "$now" "$name" "$version")"

date="$(date -u -d "@$now" +%Y-%m-%dT%H:%M:%SZ)"
jq -n --arg version "$version" --arg notes "$notes" --arg date "$date" \
  --arg url "$base/$name" --arg signature "$(base64 -w0 "$out/$name.minisig")" \
  '{version: $version, notes: $notes, pub_date: $date,
    platforms: {"linux-x86_64": {url: $url, signature: $signature}}}' >"$out/latest.json"
# The interface reads platforms.windows in a browser, whatever system the release is for.
jq -n --arg version "$version" --arg notes "$notes" --arg date "$date" \
  '{version: $version, notes: $notes, pub_date: $date,
    platforms: {windows: {version: $version, notes: $notes},
                "linux-x86_64": {version: $version, notes: $notes}}}' >"$out/version.json"
echo "release: $out/$name, signed; latest.json and version.json for $base"
