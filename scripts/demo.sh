#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, writes the demo database and runs the reference host on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
BIN="${BUILD_DIR:-build}/apps/ctbhost/ctbhost"
DB="${CTB_DEMO_DB:-${BUILD_DIR:-build}/demo.sqlite}"
[ -f "$DB" ] || "$BIN" demo-db "$DB"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$BIN" --db "$DB" "$@"
else
    # No display: the demo balance sheet at the year's end as a PDF file, then the database summary.
    PDF="${BUILD_DIR:-build}/balanco-demo.pdf"
    "$BIN" balance --db "$DB" --company 1 --date 31/12/2026 --pdf "$PDF"
    echo "Balanço Patrimonial (Financeiro) de 31/12/2026: $(realpath "$PDF")"
    exec "$BIN" batch --db "$DB" "$@"
fi
