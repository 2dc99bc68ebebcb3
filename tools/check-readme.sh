#!/usr/bin/env bash
# Keeps the README's list of routines that are not built honest: it fails when
# the list names a routine that the built libraries export, and (where the
# project's export list tool is present beside the checkout) when a routine
# that the libraries do not export yet is missing from the list.
# Usage: tools/check-readme.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

listed=$(awk '/These routines are not built yet/ {on=1; next}
              on && /^- |^#/ {on=0}
              on {print}' README.md | grep -o '`\(BS\|MA\)[A-Za-z0-9_]*`' | tr -d '`' | sort -u || true)

exported=$(for lib in tobrin quellan; do
             so=$(find "$build" -maxdepth 2 -name "lib$lib.so" -print -quit)
             [ -n "$so" ] || { echo "check-readme: lib$lib.so not found in $build" >&2; exit 1; }
             nm -D --defined-only "$so" | awk '$2 ~ /^[TW]$/ {print $3}'
           done | sort -u)

status=0
stale=$(comm -12 <(printf '%s\n' $listed) <(printf '%s\n' $exported) | sed '/^$/d')
if [ -n "$stale" ]; then
  echo "check-readme: the README lists as not built routines that are exported:" >&2
  printf '  %s\n' $stale >&2
  status=1
fi

tool=../shared/tools/missing-exports
if [ -x "$tool" ]; then
  missing=$("$tool" "$build" | awk -F'\t' 'NF == 3 {print $3}' | sort -u)
  unlisted=$(comm -23 <(printf '%s\n' $missing | sed '/^$/d') <(printf '%s\n' $listed | sed '/^$/d'))
  if [ -n "$unlisted" ]; then
    echo "check-readme: routines not exported yet that the README does not list:" >&2
    printf '  %s\n' $unlisted >&2
    status=1
  fi
fi
[ $status -eq 0 ] && echo "check-readme: the list of routines not built matches the libraries"
exit $status
