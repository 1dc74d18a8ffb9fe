#!/usr/bin/env bash
# Start-up to page loaded, and the main thread during one long scan (stop_scan round trips and
# animation frames), measured in the real window under Xvfb through the test harness.
# Usage: bench/app_bench.sh BUILD_DIR [RULES] [ITEMS]
set -euo pipefail
build=${1:?build folder}
regels=${2:-20000}
items=${3:-200}
hier=$(cd "$(dirname "$0")" && pwd)
werk=$(mktemp -d)

python3 - "$werk" "$regels" <<'PY'
import json, sys
werk, n = sys.argv[1], int(sys.argv[2])
regel = lambda i: {"rule_id": f"B-{i:05d}", "artikel": "Art. 32", "titel": f"Regel {i}",
                   "check": "voor elk item in dataopslag: encryptie_at_rest == true",
                   "scan_modus": "quick_scan", "risico_niveau": "midden", "boete_categorie": "categorie1",
                   "status_bij_falen": "verkeerd", "gekoppeld_veld": "dataopslag"}
json.dump({"_meta": {"ruleset_versie": "1.0.7", "gekoppeld_datamodel": "invoercontract", "gekoppelde_parameters": "1.3"},
           "regels": [regel(i) for i in range(n)]}, open(f"{werk}/velmo_quickscan_ruleset_v1_0_7.json", "w"))
json.dump({"parameters": {"verwerkingsregister_actualiteit_maanden": {"waarde": 12},
                          "ruleset_actualiteit_dagen": {"waarde": 365}}},
          open(f"{werk}/velmo_quickscan_ruleset_parameters_v1_3.json", "w"))
PY
sed "s/@ITEMS@/$items/" "$hier/app_bench_page.html" > "$werk/pagina.html"

Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp > "$werk/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$werk"' EXIT
until [ -s "$werk/display" ]; do sleep 0.05; done
export DISPLAY=":$(cat "$werk/display")" WEBKIT_DISABLE_COMPOSITING_MODE=1

start=$(date +%s%N)
"$build/bin/velmo_quickscan_testvenster" "$werk/pagina.html" "$werk" > "$werk/uit" 2>/dev/null &
app=$!
trap 'kill "$app" "$xvfb" 2>/dev/null; rm -rf "$werk"' EXIT
regel() {
  until grep -q "^$1 " "$werk/uit"; do kill -0 "$app" || exit 1; sleep 0.01; done
  grep -m1 "^$1 " "$werk/uit"
}
geladen=$(regel GELADEN)
echo "start-up to page loaded: $(( ($(date +%s%N) - start) / 1000000 )) ms (${geladen#GELADEN })"
scan=$(regel SCAN)
echo "long scan ($regels rules x $items items): ${scan#SCAN }"
