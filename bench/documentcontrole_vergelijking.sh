#!/usr/bin/env bash
# The document check on a 1 GiB file beside `openssl dgst -sha256`, then the peak memory of a
# whole CLI scan with one document rule on a 16 MiB and on the 1 GiB file.
# Usage: bench/documentcontrole_vergelijking.sh [BUILD_DIR]   (default: build)
set -euo pipefail
build=$(realpath "${1:-build}")
map=$(mktemp -d)
trap 'rm -rf "$map"' EXIT

head -c $((1024 * 1024 * 1024)) /dev/urandom > "$map/groot.bin"
head -c $((16 * 1024 * 1024)) /dev/urandom > "$map/klein.bin"

VELMO_BENCH_BESTAND="$map/groot.bin" "$build/bin/document_bench" \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

cat > "$map/regels.json" <<'JSON'
{"_meta": {"ruleset_versie": "b", "gekoppeld_datamodel": "b", "gekoppelde_parameters": "b"},
 "regels": [{"rule_id": "DOC", "artikel": "Art. 30", "titel": "Register", "check": "",
             "scan_modus": "quick_scan", "risico_niveau": "midden", "boete_categorie": "categorie1",
             "status_bij_falen": "verkeerd", "vereist_document_type": "verwerkingsregister"}]}
JSON
cat > "$map/parameters.json" <<'JSON'
{"parameters": {"verwerkingsregister_actualiteit_maanden": {"waarde": 12},
                "ruleset_actualiteit_dagen": {"waarde": 365}}}
JSON
for naam in klein groot; do
  printf '{"scan_configuratie": {"deep_dive_documenten": [{"document_type": "verwerkingsregister", "bestandsnaam": "%s", "bestandspad": "%s"}]}}' \
    "$naam.bin" "$map/$naam.bin" > "$map/contract.json"
  printf '%s (%s bytes): ' "$naam" "$(stat -c %s "$map/$naam.bin")"
  /usr/bin/time -v "$build/bin/velmo_quickscan_cli" scan --ruleset "$map/regels.json" \
    --parameters "$map/parameters.json" "$map/contract.json" 2>&1 >/dev/null |
    grep -E 'Maximum resident set size'
done
