#!/usr/bin/env bash
# Runs a command while as many busy loops as the machine has processors run beside it at the
# same priority, as on a machine that other work is also using; the loops end with it.
#
# Usage: tools/with_busy_loops.sh [-n LOOPS] COMMAND [ARG...]
set -euo pipefail
loops=$(nproc)
if [ "${1:-}" = "-n" ]; then
  loops=$2
  shift 2
fi
[ $# -ge 1 ] || { sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
pids=()
for _ in $(seq "$loops"); do
  bash -c 'while :; do :; done' &
  pids+=($!)
done
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
"$@"
