#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, writes the demo database and shows the product: with a display
# the reference host opens on it; without one the demo year's statements are written to PDF files and
# their paths printed.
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
    # No display: the demo year's statements as PDF files (their paths printed), then the database summary.
    OUT="${CTB_DEMO_OUT:-$(dirname "$DB")}"
    INCOME="$OUT/demonstrativo-resultado-2026.pdf"
    "$BIN" income --db "$DB" --company 1 --from 01/01/2026 --to 31/12/2026 --pdf "$INCOME"
    echo "Demonstrativo do Resultado do Exercício 2026: $(realpath "$INCOME")"
    PDF="$OUT/balanco-demo.pdf"
    "$BIN" balance --db "$DB" --company 1 --date 31/12/2026 --pdf "$PDF"
    echo "Balanço Patrimonial (Financeiro) de 31/12/2026: $(realpath "$PDF")"
    exec "$BIN" batch --db "$DB" "$@"
fi
