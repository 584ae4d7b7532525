#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every
# test through CTest. A failing test fails the script.
set -euo pipefail
TAMO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$TAMO_ROOT/scripts/setup-common.sh"

tamo_install_missing
tamo_build "$TAMO_ROOT/build-test" -DCMAKE_BUILD_TYPE=Debug -DTAMO_SANITIZE=ON -DTAMO_BUILD_TESTS=ON

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 0700 "$XDG_RUNTIME_DIR"
export LSAN_OPTIONS="suppressions=$TAMO_ROOT/tests/lsan.supp:print_suppressions=0"

cd "$TAMO_ROOT/build-test"
ctest --output-on-failure --parallel "$(nproc)" "$@"
