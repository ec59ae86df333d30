#!/usr/bin/env bash
# Runs the conformance suite over swfrun and prints its summary (per group, then
# the total). The list of tests that pass lives in tests/conformance/passing.txt:
#   --check    fail (exit 1) when a listed test no longer passes
#   --update   add the tests that pass now to the list (it only grows)
# Other arguments go to run.py (--group G, --filter S, --show-failures N ...).
# SWFRUN names the player (default build/dev/apps/swfrun); CONFORMANCE_DIR the
# suite (default ../shared/conformance beside the checkout). Exit 77: no suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
suite=${CONFORMANCE_DIR:-$root/../shared/conformance}
swfrun=${SWFRUN:-$root/build/dev/apps/swfrun}
list=$root/tests/conformance/passing.txt
mode=
args=()
for a in "$@"; do
  case $a in
    --check) mode=check ;;
    --update) mode=update ;;
    *) args+=("$a") ;;
  esac
done
if [ ! -f "$suite/run.py" ]; then
  echo "conformance: no suite at $suite" >&2
  exit 77
fi
if [ ! -x "$swfrun" ]; then
  echo "conformance: no swfrun at $swfrun (build it, or set SWFRUN)" >&2
  exit 2
fi
listed=$(grep -v '^#' "$list" | sed '/^$/d' | sort || true)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$mode" = check ]; then
  # Only the listed tests, each on its own, several at a time.
  if [ -n "$listed" ]; then
    echo "$listed" | awk '{ print NR "\t" $0 }' | xargs -P "${JOBS:-2}" -d '\n' -n 1 sh -c \
      'line=$4; n=${line%%	*}; t=${line#*	}; python3 "$1" --player "$2" --filter "$t" --report "$3/$n.tsv" >/dev/null' \
      _ "$suite/run.py" "$swfrun" "$work" || true
  fi
  cat "$work"/*.tsv 2>/dev/null > "$work/all" || true
  report=$work/all
else
  report=$work/report.tsv
  python3 "$suite/run.py" --player "$swfrun" --jobs "${JOBS:-2}" --report "$report" "${args[@]+"${args[@]}"}"
fi
passing=$(awk -F'\t' '$3 == "pass" { print $1 }' "$report" | sort -u)
case $mode in
  check)
    lost=$(comm -23 <(echo "$listed" | sed '/^$/d') <(echo "$passing"))
    if [ -n "$lost" ]; then
      echo "conformance: these listed tests no longer pass:" >&2
      echo "$lost" >&2
      exit 1
    fi
    echo "conformance: every listed test passes"
    ;;
  update)
    { grep '^#' "$list" || true; { echo "$listed"; echo "$passing"; } | sed '/^$/d' | sort -u; } > "$list.new"
    mv "$list.new" "$list"
    echo "conformance: $(grep -vc '^#' "$list" || true) tests listed as passing"
    ;;
esac
