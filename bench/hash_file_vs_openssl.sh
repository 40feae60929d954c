#!/usr/bin/env bash
# Throughput and peak memory of `ostreldravik-cli hash --file` next to `openssl dgst` on the
# same file, for SHA-256 and SM3. Two file sizes show whether peak memory grows with the file.
# Each time is the best of three runs (the page cache is warmed first). Throughput is given
# by wall-clock time and by CPU time (user + system); the latter is the fairer comparison on
# a machine busy with other work.
#
# A last table gives the peak memory of hex text read through standard input (`hash --data -`),
# OSTREL_HEX_MIB MiB of it (default 50), next to the text's size: the text is read once and
# checked where it stands, so the peak stays near the text plus its bytes.
#
# Usage: bench/hash_file_vs_openssl.sh [BUILD_DIR] [SIZE_MIB...]   (defaults: build, 64 1024)
# Needs /usr/bin/time (Debian package "time"). Not run by the test suite.
set -euo pipefail

build_dir="${1:-$(dirname "$0")/../build}"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(64 1024)
cli="$build_dir/bin/ostreldravik-cli"
[ -x "$cli" ] || { echo "no $cli; build first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (package 'time')" >&2; exit 1; }

file="$(mktemp /tmp/ostrel_hash_bench.XXXXXX)"
trap 'rm -f "$file" "$file.out" "$file.hex"' EXIT

smaller() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# Prints "wall_seconds cpu_seconds peak_rss_kib digest" for three runs of a digest command:
# the best wall and CPU times, the largest peak resident set.
measure() {
  local best_wall="" best_cpu="" max_rss=0 digest=""
  for _ in 1 2 3; do
    local start end wall user sys rss cpu
    start=$(date +%s%N)
    /usr/bin/time -f "%U %S %M" -o "$file.time" "$@" >"$file.out"
    end=$(date +%s%N)
    wall=$(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')
    read -r user sys rss < <(tail -1 "$file.time")
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
    if [ -z "$best_wall" ] || smaller "$wall" "$best_wall"; then best_wall=$wall; fi
    if [ -z "$best_cpu" ] || smaller "$cpu" "$best_cpu"; then best_cpu=$cpu; fi
    if [ "$rss" -gt "$max_rss" ]; then max_rss=$rss; fi
    digest=$(grep -oE '[0-9a-f]{64}' "$file.out" | head -1)
  done
  rm -f "$file.time"
  echo "$best_wall $best_cpu $max_rss $digest"
}

rate() { awk -v m="$1" -v s="$2" 'BEGIN { printf "%.1f", (s > 0 ? m / s : 0) }'; }

printf '%-8s %6s %-17s %8s %10s %8s %10s %13s\n' algo MiB tool wall_s "wall MiB/s" cpu_s "cpu MiB/s" "peak RSS KiB"
for size in "${sizes[@]}"; do
  head -c "$((size * 1024 * 1024))" /dev/urandom >"$file"
  cat "$file" >/dev/null
  for algo in SHA-256 SM3; do
    case "$algo" in SHA-256) dgst=-sha256 ;; SM3) dgst=-sm3 ;; esac
    read -r ours_wall ours_cpu ours_rss ours_digest < <(measure "$cli" hash --algo "$algo" --file "$file")
    read -r ossl_wall ossl_cpu ossl_rss ossl_digest < <(measure openssl dgst "$dgst" "$file")
    [ "$ours_digest" = "$ossl_digest" ] || { echo "digests differ for $algo" >&2; exit 1; }
    for row in "ostreldravik-cli $ours_wall $ours_cpu $ours_rss" "openssl-dgst $ossl_wall $ossl_cpu $ossl_rss"; do
      read -r tool wall cpu rss <<<"$row"
      printf '%-8s %6d %-17s %8s %10s %8s %10s %13d\n' "$algo" "$size" "$tool" "$wall" \
        "$(rate "$size" "$wall")" "$cpu" "$(rate "$size" "$cpu")" "$rss"
    done
    printf '%-8s %6d %-17s %8s %10s %8s %10s\n' "$algo" "$size" "ours/openssl" "" \
      "$(awk -v a="$ossl_wall" -v b="$ours_wall" 'BEGIN { printf "%.3f", a / b }')" "" \
      "$(awk -v a="$ossl_cpu" -v b="$ours_cpu" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }')"
  done
done

# Hex text through standard input: the same digest as openssl's of the bytes it stands for.
hex_mib="${OSTREL_HEX_MIB:-50}"
head -c "$((hex_mib * 512 * 1024))" /dev/urandom >"$file"
od -An -v -tx1 "$file" | tr -d ' \n' >"$file.hex"
expected=$(openssl dgst -sha256 "$file" | grep -oE '[0-9a-f]{64}$')
printf '\n%-8s %10s %-17s %8s %13s %14s\n' algo "hex MiB" tool wall_s "peak RSS KiB" "peak / input"
best_wall="" max_rss=0
for _ in 1 2 3; do
  start=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$file.time" "$cli" hash --algo SHA-256 --data - <"$file.hex" >"$file.out"
  end=$(date +%s%N)
  wall=$(awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')
  rss=$(tail -1 "$file.time")
  [ "$(grep -oE '[0-9a-f]{64}' "$file.out")" = "$expected" ] || { echo "digest of the hex text differs" >&2; exit 1; }
  if [ -z "$best_wall" ] || smaller "$wall" "$best_wall"; then best_wall=$wall; fi
  if [ "$rss" -gt "$max_rss" ]; then max_rss=$rss; fi
done
rm -f "$file.time"
printf '%-8s %10d %-17s %8s %13d %14s\n' SHA-256 "$hex_mib" "ostreldravik-cli" "$best_wall" "$max_rss" \
  "$(awk -v r="$max_rss" -v m="$hex_mib" 'BEGIN { printf "%.2f", r / (m * 1024) }')"
