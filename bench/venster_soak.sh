#!/bin/sh
# The window soak's long form: the test of tests/e2e/venster_soak.test.mjs walking through the
# choosers, scrolling, scans and reports for MINUTES minutes in the real window under Xvfb, core
# dumps allowed. A core left behind (the window's or its web process's) gets the backtrace of every
# thread printed.
# Usage: bench/venster_soak.sh BUILD_DIR MINUTES   (build the harness and the page first:
#   cmake --build BUILD_DIR --target velmo_quickscan_testvenster velmo_pagina)
set -eu
bouw=$(cd "$1" && pwd)
minuten=$2
hier=$(cd "$(dirname "$0")" && pwd)
uit="$bouw/bench_soak"
harnas="$bouw/bin/velmo_quickscan_testvenster"
webkit=$(pkg-config --variable=libdir webkit2gtk-4.1)/webkit2gtk-4.1
status=0
VELMO_TESTVENSTER="$harnas" VELMO_UI_PAGE="$bouw/ui/index.html" \
  VELMO_FIXTURES="$hier/../tests/fixtures" VELMO_E2E_UIT="$uit" VELMO_SOAK_MINUTEN="$minuten" \
  node --test "$hier/../tests/e2e/venster_soak.test.mjs" || status=$?
for kern in "$uit"/soak/core*; do
  [ -e "$kern" ] || continue
  case $(file "$kern") in
    *WebKitWebProcess*) programma=$webkit/WebKitWebProcess ;;
    *WebKitNetworkProcess*) programma=$webkit/WebKitNetworkProcess ;;
    *) programma=$harnas ;;
  esac
  echo "== $kern ($programma)"
  gdb -batch -ex "thread apply all bt 40" "$programma" "$kern"
done
[ -f "$uit/soak/uitslag.json" ] && cat "$uit/soak/uitslag.json"
exit "$status"
