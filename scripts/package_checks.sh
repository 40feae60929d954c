#!/usr/bin/env bash
# Builds the Debian package from the built tree and checks it with the validators Debian uses:
# lintian, desktop-file-validate, appstreamcli, groff on the manual pages, the bash completion in
# a bash, and the programs started from the package unpacked into a temporary root.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "package check failed: $*"; status=1; }

deb="$(ostrel_make_package "$OSTREL_BUILD_DIR" "$work")"
echo "package: $(basename "$deb")"

# Lintian's tags of level warning and above fail; overrides carry their reasons
# (packaging/lintian-overrides). Running as root only draws a notice.
lintian --fail-on error,warning --display-level '>=warning' "$deb" 2> >(grep -v 'running with root privileges' >&2) \
  || fail "lintian"

root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/ostreldravik.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
for page in "$root"/usr/share/man/man1/*.1.gz; do
  warnings="$(zcat "$page" | groff -man -ww -z 2>&1)"
  [ -z "$warnings" ] || fail "groff on $(basename "$page"): $warnings"
done

# The completion, loaded into a bash: "he" offers the commands that start so, "sign --sch" the
# option, "image s" the command of the group.
completion="$root/usr/share/bash-completion/completions/ostreldravik-cli"
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _ostreldravik_cli; echo "${COMPREPLY[*]}"' \
    _ "$completion" "$@"
}
[ "$(complete_words ostreldravik-cli he)" = "hex-info hex-extract hex-sign hex-verify" ] \
  || fail "completion of 'ostreldravik-cli he': $(complete_words ostreldravik-cli he)"
[ "$(complete_words ostreldravik-cli sign --sch)" = "--scheme" ] \
  || fail "completion of 'ostreldravik-cli sign --sch': $(complete_words ostreldravik-cli sign --sch)"
[ "$(complete_words ostreldravik-cli image s)" = "sign" ] \
  || fail "completion of 'ostreldravik-cli image s': $(complete_words ostreldravik-cli image s)"

# The programs as installed, through their links in /usr/bin, from a folder of their own.
cd "$work"
"$root/usr/bin/ostreldravik-cli" selftest > selftest.log || { cat selftest.log; fail "ostreldravik-cli selftest"; }
QT_QPA_PLATFORM=offscreen "$root/usr/bin/ostreldravik" --check-installation || fail "the workbench misses shipped files"
QT_QPA_PLATFORM=offscreen "$root/usr/bin/ostreldravik" --fast > startup.log 2>&1 &
workbench=$!
sleep 3
if kill -0 "$workbench" 2> /dev/null; then
  kill "$workbench"
  wait "$workbench" 2> /dev/null || true
else
  cat startup.log
  fail "the workbench did not stay up after starting"
fi

[ "$status" -eq 0 ] && echo "package checks passed"
exit "$status"
