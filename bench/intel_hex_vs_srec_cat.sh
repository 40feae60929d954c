#!/usr/bin/env bash
# Our Intel HEX reading, extraction and signed-image writing next to srec_cat's crop, fill and
# write on a 16 MiB image (about 46 MB of text): wall and CPU time, the speed-up, and the peak
# resident memory of each side. Installs srec_cat (Debian package "srecord") when it is missing.
#
# Usage: bench/intel_hex_vs_srec_cat.sh [BUILD_DIR]   (default: build)
set -euo pipefail

build_dir="${1:-$(dirname "$0")/../build}"
bench="$build_dir/bin/intel_hex_bench"
[ -x "$bench" ] || { echo "no $bench; build first" >&2; exit 1; }

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/setup.sh"
OSTREL_PACKAGES=()
ostrel_install_missing srecord

"$bench" --benchmark_counters_tabular=true
