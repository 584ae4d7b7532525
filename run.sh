#!/usr/bin/env bash
# Installs what is missing, builds TAMO-Setup and starts it; arguments are passed to the program.
set -euo pipefail
TAMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$TAMO_ROOT/scripts/setup-common.sh"

tamo_install_missing
tamo_build "$TAMO_ROOT/build-release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMO_BUILD_TESTS=OFF -DTAMO_BUILD_BENCH=OFF

exec "$TAMO_ROOT/build-release/src/app/TAMO-Setup" "$@"
