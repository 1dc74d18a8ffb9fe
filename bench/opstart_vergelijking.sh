#!/usr/bin/env bash
# Start-up of the application's window against a bare WebKitGTK window (bench/kaal_venster.cpp),
# both loading the application's own page under one Xvfb: from starting the process to the page's
# load event, in alternating pairs (the order swapped every pair). Prints every pair and the
# medians. Usage: bench/opstart_vergelijking.sh BUILD_DIR [PAIRS]
set -euo pipefail
build=${1:?build folder}
paren=${2:-20}
werk=$(mktemp -d)

# The page as built, with one line that reports its load event and the time (Unix ms).
sed 's|</body>|<script>addEventListener("load", () => window.webkit.messageHandlers.testuitslag.postMessage("GELADEN " + Date.now()));</script></body>|' \
  "$build/ui/index.html" > "$werk/pagina.html"
grep -q 'GELADEN' "$werk/pagina.html"

Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp > "$werk/display" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$werk"' EXIT
until [ -s "$werk/display" ]; do sleep 0.05; done
export DISPLAY=":$(cat "$werk/display")" WEBKIT_DISABLE_COMPOSITING_MODE=1
export XDG_DATA_HOME="$werk/data"  # no copy in progress of the user's own

# Milliseconds from starting the program to its page's load event.
meet() {
  local start uit pid
  uit="$werk/uit"
  : > "$uit"
  start=$(date +%s%3N)
  "$@" > "$uit" 2>/dev/null &
  pid=$!
  until grep -q '^GELADEN ' "$uit"; do sleep 0.005; done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo $(( $(grep -m1 '^GELADEN ' "$uit" | cut -d' ' -f2) - start ))
}

app=("$build/bin/velmo_quickscan_testvenster" "$werk/pagina.html" "$build/share/velmo-quickscan")
kaal=("$build/bin/kaal_venster" "$werk/pagina.html")
meet "${app[@]}" > /dev/null  # warm the page cache
meet "${kaal[@]}" > /dev/null
: > "$werk/paren"
for ((i = 0; i < paren; i++)); do
  if ((i % 2 == 0)); then a=$(meet "${app[@]}"); k=$(meet "${kaal[@]}")
  else k=$(meet "${kaal[@]}"); a=$(meet "${app[@]}"); fi
  echo "$a $k" | tee -a "$werk/paren"
done
python3 - "$werk/paren" <<'PY'
import statistics, sys
paren = [tuple(map(int, r.split())) for r in open(sys.argv[1])]
print(f"app median {statistics.median(a for a, _ in paren)} ms, bare median "
      f"{statistics.median(k for _, k in paren)} ms, per-pair ratio median "
      f"{statistics.median(a / k for a, k in paren):.3f}")
PY
