#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it in the current directory.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
build="${ZN_BUILD_DIR:-$here/out/release}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target znreport
exec "$build/znreport" "$@"
