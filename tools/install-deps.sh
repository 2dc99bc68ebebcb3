#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
# With --bench also the libraries the comparison programs in bench/compare
# measure against (GSL, Open CASCADE and the TBB its CMake files name).
set -euo pipefail
pkgs=(g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev)
if [ "${1:-}" = "--bench" ]; then
  pkgs+=(libgsl-dev libocct-foundation-dev libocct-modeling-data-dev
         libocct-modeling-algorithms-dev libtbb-dev)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
