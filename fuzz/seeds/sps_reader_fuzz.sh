#!/usr/bin/env bash
# Seeds of sps_reader_fuzz: libx264's sequence parameter sets of many sizes, profiles, chroma
# formats, bit depths, scaling matrices and field coding (the resolution tests' fixture script).
set -euo pipefail
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
root="$(cd "$(dirname "$0")/../.." && pwd)"
sh "$root/tests/platform/resolution/fixtures/make_sps.sh" "$scratch/sps" >/dev/null
cp "$scratch"/sps/*.sps "$1"/
