#!/usr/bin/env bash
# Footprint of the Windows executables, in one run:
#  1. size of both Talvok.exe (i686 shipped, x86_64 tested) against 400 KB
#     and of both talvok-cli.exe, the DLLs each Talvok.exe imports (system
#     DLLs only: the runtime is static), their
#     sections, and what the biggest contributors are, from a linker map made
#     in a scratch build (build/footprint-map-<arch>; the product build is
#     left as it is);
#  2. under wine64, time from process start to the dialog shown and idle and
#     the peak working set there, for Talvok.exe and for a minimal dialog
#     program built with the same flags (bench/footprint), alternating, RUNS
#     times each, against a start-up target of 1.5 times the minimal program;
#  3. a summary block to paste into a README.
# A measurement to read, not a test: it fails only when something cannot run.
# Usage: scripts/dev/bench-footprint.sh [RUNS]   (default 15)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
runs=${1:-15}

size_target_kb=400
ratio_target=1.5
caption='岚溪塔沃克 (v1.1.2)'  # Talvok's main dialog
objdump=x86_64-w64-mingw32-objdump  # reads 32-bit images too
arches=(i686 x86_64)

step() { printf '\n=== %s\n' "$*"; }
kb() { awk -v b="$1" 'BEGIN { printf "%.1f", b / 1024 }'; }

work=$(mktemp -d /tmp/talvok-footprint.XXXXXX)
source scripts/lib/wine-session.sh
trap 'wine_session_stop; rm -rf "$work"' EXIT

step "build (presets mingw-i686 and mingw-x86_64)"
for arch in "${arches[@]}"; do
  targets=(Talvok talvok-cli)
  [[ $arch == x86_64 ]] && targets+=(minimal_dialog launch_measure)
  if ! { cmake --preset "mingw-$arch" && cmake --build --preset "mingw-$arch" -j2 \
        --target "${targets[@]}"; } >"$work/build-$arch.log" 2>&1; then
    cat "$work/build-$arch.log"
    exit 1
  fi
  echo "mingw-$arch: ${targets[*]}"
done

# Linker maps from scratch builds with the same preset: the product build
# stays byte for byte as the tests and the release see it.
for arch in "${arches[@]}"; do
  map_dir=$root/build/footprint-map-$arch
  if ! { cmake --preset "mingw-$arch" -B "$map_dir" -DTALVOK_BUILD_TESTS=OFF \
        -DTALVOK_BUILD_BENCHMARKS=OFF "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-Map=$map_dir/Talvok.map" &&
        cmake --build "$map_dir" -j2 --target Talvok; } >"$work/map-$arch.log" 2>&1; then
    cat "$work/map-$arch.log"
    exit 1
  fi
done
echo "linker maps: build/footprint-map-{i686,x86_64}/Talvok.map"

# Sums a GNU ld map's input sections placed in the image (no .bss, no debug
# sections) by output section, by archive and by object file:
# "bytes<TAB>kind<TAB>name" rows.
map_sums() {
  awk '
    function hex(text,    i, value) {
      value = 0
      text = tolower(substr(text, 3))
      for (i = 1; i <= length(text); i++)
        value = value * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
      return value
    }
    function add(size_hex, file,    size, n, parts, archive, member) {
      size = hex(size_hex)
      if (size == 0) return
      n = split(file, parts, "/")
      archive = parts[n]
      member = "-"
      if (match(archive, /\(.*\)$/)) {
        member = substr(archive, RSTART + 1, RLENGTH - 2)
        archive = substr(archive, 1, RSTART - 1)
      }
      # The import libraries of the system DLLs contribute thunks and names.
      if (archive ~ /^lib(kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|oleaut32|advapi32|winspool|uuid|msvcrt|moldname)\.a$/ &&
          member ~ /(s[0-9]+|_[ht])\.o$/)
        archive = "(DLL import thunks)"
      by_section[out] += size
      by_archive[archive] += size
      by_object[archive "(" member ")"] += size
    }
    /^Linker script and memory map/ { in_map = 1; next }
    !in_map { next }
    /^[^ ]/ {
      out = $1
      keep = out !~ /^(\.bss|\.debug|\.zdebug|\.stab|\/DISCARD\/|\.edata|\.endjunk)/
      pending = 0
      next
    }
    !keep { next }
    # An input section; a long name puts address, size and file on the next line.
    /^ [^ *]/ {
      pending = (NF == 1)
      if (NF >= 4 && $2 ~ /^0x/) add($3, $4)
      next
    }
    pending && NF == 3 && $1 ~ /^0x/ && $2 ~ /^0x/ { add($2, $3) }
    { pending = 0 }
    END {
      for (k in by_section) printf "%d\tsection\t%s\n", by_section[k], k
      for (k in by_archive) printf "%d\tarchive\t%s\n", by_archive[k], k
      for (k in by_object) printf "%d\tobject\t%s\n", by_object[k], k
    }' "$1"
}

# The largest rows of one kind as "  12.3 KB  name".
top_rows() {
  local kind=$1 count=$2 file=$3
  # awk rather than head: a reader quitting early would fail sort under pipefail.
  awk -F'\t' -v k="$kind" '$2 == k' "$file" | sort -rn |
    awk -F'\t' -v n="$count" 'NR <= n { printf "    %7.1f KB  %s\n", $1 / 1024, $3 }'
}

step "sizes and imported DLLs"
declare -A size imports cli_size
size_ok=yes
for arch in "${arches[@]}"; do
  exe=build/mingw-$arch/bin/Talvok.exe
  size[$arch]=$(stat -c %s "$exe")
  imports[$arch]=$("$objdump" -p "$exe" | awk '/DLL Name:/ { print $3 }' | paste -sd' ')
  verdict="within $size_target_kb KB"
  if ((size[$arch] > size_target_kb * 1024)); then verdict="OVER $size_target_kb KB"; size_ok=no; fi
  printf '%s: %s bytes (%s KB, %s)\n' "$exe" "${size[$arch]}" "$(kb "${size[$arch]}")" "$verdict"
  printf '  imports: %s\n' "${imports[$arch]}"
  cli_size[$arch]=$(stat -c %s "build/mingw-$arch/bin/talvok-cli.exe")
  printf 'build/mingw-%s/bin/talvok-cli.exe: %s bytes (%s KB)\n' "$arch" "${cli_size[$arch]}" \
    "$(kb "${cli_size[$arch]}")"
  # The static runtime means no mingw DLL may be needed beside the program.
  if grep -Eiq '(^| )(lib[^ ]*|msvcp[^ ]*|vcruntime[^ ]*)\.dll' <<<"${imports[$arch]}"; then
    echo "  NOT only system DLLs: the runtime is not fully static"
    size_ok=no
  fi
done
minimal_size=$(stat -c %s build/mingw-x86_64/bin/minimal_dialog.exe)
printf 'build/mingw-x86_64/bin/minimal_dialog.exe: %s bytes (%s KB), imports: %s\n' \
  "$minimal_size" "$(kb "$minimal_size")" \
  "$("$objdump" -p build/mingw-x86_64/bin/minimal_dialog.exe | awk '/DLL Name:/ { print $3 }' | paste -sd' ')"

step "where the bytes go"
for arch in "${arches[@]}"; do
  map_sums "build/footprint-map-$arch/Talvok.map" >"$work/sums-$arch"
  echo "Talvok.exe $arch, sections in the file:"
  x86_64-w64-mingw32-size -A "build/mingw-$arch/bin/Talvok.exe" |
    awk '$1 ~ /^\./ && $1 != ".bss" && $2 > 0 { printf "    %7.1f KB  %s\n", $2 / 1024, $1 }'
  echo "  by library (every section of its objects, from the linker map):"
  top_rows archive 10 "$work/sums-$arch"
  echo "  largest object files:"
  top_rows object 14 "$work/sums-$arch"
done

step "start-up under wine64 ($runs runs each, alternating)"
wine_session_start zh_CN
winpath() { printf 'Z:%s' "${1//\//\\}"; }
bin=$root/build/mingw-x86_64/bin
wine_session_run "$WINE64" "$(winpath "$bin/launch_measure.exe")" "$runs" \
  minimal "$(winpath "$bin/minimal_dialog.exe")" "Minimal dialog" \
  Talvok "$(winpath "$bin/Talvok.exe")" "$caption" | tr -d '\r' | tee "$work/launch.txt"
wine_session_stop

# "result LABEL median_ms=.. min_ms=.. peak_ws_kb=.. ratio_median=.. ratio_min=.. ratio_paired=.."
field() { awk -v l="$1" -v f="$2" '$1 == "result" && $2 == l {
  for (i = 3; i <= NF; i++) { split($i, kv, "="); if (kv[1] == f) print kv[2] } }' "$work/launch.txt"; }
ratio=$(field Talvok ratio_median)
ratio_verdict=$(awk -v r="$ratio" -v t="$ratio_target" 'BEGIN { print (r <= t) ? "within" : "OVER" }')
ws_talvok=$(field Talvok peak_ws_kb)
ws_minimal=$(field minimal peak_ws_kb)

step "summary"
cat <<EOF
Footprint ($(date +%Y-%m-%d), mingw-w64 GCC $(x86_64-w64-mingw32-g++-posix -dumpversion), static runtime, MinSizeRel, stripped; $(/usr/lib/wine/wine64 --version))
- Talvok.exe, 32-bit (shipped): $(kb "${size[i686]}") KB; 64-bit: $(kb "${size[x86_64]}") KB (target: at most $size_target_kb KB, icon included)
- talvok-cli.exe, 32-bit: $(kb "${cli_size[i686]}") KB; 64-bit: $(kb "${cli_size[x86_64]}") KB
- Imports only system DLLs: ${imports[i686]}$([[ ${imports[i686],,} == "${imports[x86_64],,}" ]] || printf ' (32-bit); %s (64-bit)' "${imports[x86_64]}")
- Minimal dialog program built the same way: $(kb "$minimal_size") KB
- Start to dialog shown and idle under wine64, median of $runs (min): Talvok $(field Talvok median_ms) ms ($(field Talvok min_ms) ms), minimal dialog $(field minimal median_ms) ms ($(field minimal min_ms) ms); ratio of medians $ratio (of minima $(field Talvok ratio_min), median of paired runs $(field Talvok ratio_paired)), $ratio_verdict the ${ratio_target}x target
- Peak working set at that point (Wine process, median): Talvok $ws_talvok KB, minimal dialog $ws_minimal KB (+$((ws_talvok - ws_minimal)) KB)
EOF
[[ $size_ok == yes ]] || echo "size or import target missed: see above"
