#!/usr/bin/env bash
# tobrin and quellan call only the outside functions their interfaces name,
# so that they load against the real outside libraries: none of the
# stand-in's own VS* helpers may be imported.
# Usage: tools/check-imports.sh [BUILD_DIR]   (default: build-asan)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
status=0
for lib in tobrin quellan; do
  if nm -D --undefined-only "$build/lib$lib.so" | grep -E ' VS[A-Za-z0-9_]*$'; then
    echo "check-imports: lib$lib.so imports functions that only the varsell stand-in has" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "check-imports: tobrin and quellan import no stand-in-only VS* function"
exit $status
