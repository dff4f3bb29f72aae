#!/usr/bin/env bash
# Checks that the fuzz oracles catch a wrong bulletin: plants each of three
# faults, one at a time, in a scratch copy of the committed tree (git HEAD;
# nothing in the worktree changes), builds the fuzz targets of that copy and
# runs the target that must catch it, from the corpus, for at most SECONDS
# (120). Prints the time each took to be found; exits 1 when one was not.
#   fuzz/planted_faults.sh [SECONDS]
# The faults:
#   ans_blue_red      blue and red swapped in the .ANS colours      (bulletins)
#   separator_inside  a body line holding the separator among other
#                     text dropped from all four bulletins          (bulletins)
#   viewer_palette    the ANSI viewer's colour table bypassed       (view_ansi)
# A plant that no longer applies to the code (the writers were rebuilt) stops
# the script: write it anew for the code as it is.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"
seconds="${1:-120}"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/bulletix-planted.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
git -C "$source_dir" archive HEAD | tar -x -C "$scratch"

# plant FILE: plants the fault in FILE of the scratch copy, each text of the
# code replaced by its planted one, or fails when the code has changed.
plant() {
  python3 - "$scratch/$1" <<'PY'
import sys
path = sys.argv[1]
pairs = {
    "src/writers/terminal_codes.cpp": [(
        "  code.append(AnsiColourDigit(colour));\n",
        "  int base = colour & 7;\n  code.append(base == 1 ? '1' : base == 4 ? '4' : AnsiColourDigit(colour));\n")],
    "src/writers/bulletin_layout.cpp": [(
        "  if (line.endsItem) end_ = End::kLineHoldingSeparator;\n  return true;\n",
        "  if (line.endsItem) {\n    end_ = End::kLineHoldingSeparator;\n    return false;\n  }\n  return true;\n")],
    "src/view/ansi_decoder.cpp": [
        ("kPcAnsiColour[p - 30]", "(p - 30)"),
        ("kPcAnsiColour[p - 40]", "static_cast<std::uint8_t>(p - 40)")],
}
key = next(k for k in pairs if path.endswith(k))
text = open(path, encoding="latin-1").read()
for old, new in pairs[key]:
    if old not in text:
        sys.exit(f"the plant no longer applies to {key}: {old!r} is not in it")
    text = text.replace(old, new)
open(path, "w", encoding="latin-1").write(text)
PY
}

build="$scratch/build-fuzz"
cmake -S "$scratch" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBULLETIX_FUZZ=ON -DBULLETIX_TESTS=OFF >/dev/null

missed=0
for entry in ans_blue_red:src/writers/terminal_codes.cpp:bulletins \
             separator_inside:src/writers/bulletin_layout.cpp:bulletins \
             viewer_palette:src/view/ansi_decoder.cpp:view_ansi; do
  IFS=: read -r name file target <<<"$entry"
  cp "$scratch/$file" "$scratch/$file.unplanted"
  plant "$file"
  # Everything run.sh builds, so that the time is the fuzzing's alone.
  cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-5}" >/dev/null
  rm -rf "$scratch/fuzz/work"
  started=$(date +%s.%N)
  if FUZZ_BUILD="$build" "$scratch/fuzz/run.sh" "$target" "$seconds" >"$scratch/$name.log" 2>&1; then
    echo "$name: NOT found in ${seconds}s by $target"
    missed=1
  else
    found=$(grep -m1 'invariant broken' "$scratch/$name.log" || grep -m1 'ERROR' "$scratch/$name.log" || true)
    printf '%s: found by %s in %.1fs: %s\n' "$name" "$target" \
      "$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')" "${found#*: }"
  fi
  # Put back with a new time, so that the next build compiles it again.
  mv "$scratch/$file.unplanted" "$scratch/$file"
  touch "$scratch/$file"
done
exit "$missed"
