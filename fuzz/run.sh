#!/usr/bin/env bash
# Fuzzes the replay reader with libFuzzer under AddressSanitizer and UBSan:
#   fuzz/run.sh [RUNS]     (10 000 000 runs unless told)
# The seeds are replay files that the tests write into fuzz/seeds/ (see replay_test).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-fuzz"
mkdir -p "$out" "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "$root/fuzz/replay_reader_fuzz.cpp" "$root/replay/replay_file.cpp" \
  "$root/playfield/game_state.cpp" -lz -o "$out/replay_reader_fuzz"
seeds=()
[ -d "$root/fuzz/seeds" ] && seeds=("$root/fuzz/seeds")
"$out/replay_reader_fuzz" -runs="${1:-10000000}" -max_len=4096 -print_final_stats=1 \
  "$out/corpus" "${seeds[@]}"
