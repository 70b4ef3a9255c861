#!/bin/bash
# Checks the translation files against the code: lupdate, run over the sources as the build's
# update runs it, finds each file already up to date, with every text translated and none left of
# a text the code no longer has; and every Japanese text in the code is one that lupdate finds,
# so that none is shown untranslated for want of a mark. A text that is the same in every language
# (the game's name, the record file's name) says so with the comment `// same in every language`
# on its line.
#
# Usage: tools/check_translations.sh LUPDATE SOURCE_DIR TS_FILE... -- LUPDATE_OPTION... -- SOURCE...
set -u
lupdate=$1
root=$2
shift 2
ts_files=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do ts_files+=("$1"); shift; done
shift
options=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1"); shift; done
shift
sources=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
faults=0

fault() {
  echo "$1"
  faults=$((faults + 1))
}

for ts in "${ts_files[@]}"; do
  copy=$work/$(basename "$ts")
  cp "$root/$ts" "$copy"
  if ! "$lupdate" -silent "${options[@]}" "${sources[@]}" -ts "$copy" >"$work/lupdate.log" 2>&1; then
    cat "$work/lupdate.log"
    fault "lupdate failed on $ts"
    continue
  fi
  grep -v "^Updating\|Found .* source text" "$work/lupdate.log" | sed "s|^|$ts: |"
  while IFS= read -r line; do
    fault "$ts: not translated: $line"
  done < <(grep -B1 'type="unfinished"' "$copy" | grep -o '<source>.*</source>')
  while IFS= read -r line; do
    fault "$ts: the code no longer has: $line"
  done < <(grep -B1 'type="vanished"\|type="obsolete"' "$copy" | grep -o '<source>.*</source>')
  if ! diff -q "$root/$ts" "$copy" >/dev/null; then
    fault "$ts is not as lupdate leaves it; run: cmake --build build --target update_translations"
    diff "$root/$ts" "$copy" | head -20
  fi
done

# Every Japanese text of the code, each piece of a text that runs over several lines on its own.
first_ts=$work/$(basename "${ts_files[0]}")
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  text=${text#\"}
  text=${text%\"}
  grep -q "// same in every language" <(sed -n "${line}p" "$file") && continue
  escaped=$(sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g; s/\\"/\&quot;/g; s/'"'"'/\&apos;/g' <<<"$text")
  grep -qF -- "$escaped" "$first_ts" || fault "${file#"$root"/}:$line: \"$text\" is not marked for translation"
done < <(LC_ALL=C.UTF-8 grep -noP '"(?:[^"\\]|\\.)*[\x{3000}-\x{30ff}\x{4e00}-\x{9fff}\x{ff00}-\x{ffef}](?:[^"\\]|\\.)*"' "${sources[@]}" | sed 's/^\([^:]*\):\([0-9]*\):/\1:\2:/')

if [ "$faults" -gt 0 ]; then
  echo "$faults fault(s) in the translations"
  exit 1
fi
