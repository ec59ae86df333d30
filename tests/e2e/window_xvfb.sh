#!/usr/bin/env bash
# The real tavlo in an SDL window on Xvfb: a tap on the "Menu" soft key opens
# its pop-up, the Down key moves in it, Escape closes it; holding the stylus on
# the movie opens the tap-and-hold menu, and the window's picture (captured by
# the X server) matches the player's own --screenshot of that moment. Standard
# error carries no sound-driver noise on a machine without a sound card.
# Usage: window_xvfb.sh TAVLO (TAVLO_E2E_KEEP=DIR keeps the pictures). Exit 77 (skipped) without Xvfb, xdotool or a capture tool.
set -uo pipefail
tavlo=$1
for tool in Xvfb xdotool compare python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work=$(mktemp -d /tmp/tavlo-xvfb.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  [[ -n "${TAVLO_E2E_KEEP:-}" ]] && cp "$work"/*.png "$TAVLO_E2E_KEEP"/ 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number: the server writes it when it is ready.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || { echo "skipped: Xvfb did not start"; cat "$work/xvfb.log"; exit 77; }
export DISPLAY=":$(head -1 "$work/display")"

# A still movie (one frame, grey background), so the picture holds still between the two captures.
python3 - "$work/still.swf" <<'PY'
import struct, sys
def rect(xmax, ymax):
    n = 16
    bits = format(n, '05b') + ''.join(format(v, '0%db' % n) for v in (0, xmax, 0, ymax))
    bits += '0' * (-len(bits) % 8)
    return bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
body = rect(4800, 6400) + struct.pack('<HH', 12 << 8, 1)
body += struct.pack('<H', (9 << 6) | 3) + bytes([0x80, 0x80, 0x80])  # SetBackgroundColor
body += struct.pack('<H', 1 << 6) + struct.pack('<H', 0)              # ShowFrame, End
open(sys.argv[1], 'wb').write(b'FWS' + bytes([6]) + struct.pack('<I', 8 + len(body)) + body)
PY

SDL_VIDEODRIVER=x11 ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 \
  "$tavlo" --device-root "$work/device" --scale 1 --screenshot "$work/own.png" "$work/still.swf" \
  >"$work/out.log" 2>"$work/err.log" </dev/null &
player=$!
pids+=($player)
window=$(timeout 60 xdotool search --sync --name '^Tavlo$' | head -1)
[[ -n "$window" ]] || { echo "FAIL: no Tavlo window"; cat "$work/err.log"; exit 1; }

capture() {  # the window's picture as PNG: ImageMagick's import, else xwd through convert
  if command -v import >/dev/null && timeout 20 import -window "$window" "$1" 2>/dev/null; then return 0; fi
  command -v xwd >/dev/null && timeout 20 xwd -silent -id "$window" -out "$work/x.xwd" && convert "xwd:$work/x.xwd" "$1"
}
differing() {  # how many pixels differ by more than 6 %; 999999 when the pictures cannot be compared
  local n
  n=$(compare -metric AE -fuzz 6% "$1" "$2" null: 2>&1 | cut -d' ' -f1)
  [[ "$n" =~ ^[0-9]+$ ]] && echo "$n" || echo 999999
}

# Waits (a loaded machine is slow) until the window differs from $1 by at least
# 500 pixels and holds still, leaving its picture in $2.
settled_change() {
  rm -f "$work/last.png"
  for _ in $(seq 60); do
    sleep 0.5
    capture "$2"
    if (($(differing "$1" "$2") >= 500)) && [[ -f "$work/last.png" ]] &&
      (($(differing "$work/last.png" "$2") == 0)); then
      return 0
    fi
    cp "$2" "$work/last.png"
  done
  return 1
}

sleep 1
capture "$work/before.png" || { echo "skipped: no way to capture the window"; exit 77; }
timeout 10 xdotool mousemove --window "$window" 220 308 click 1  # the "Menu" soft key, bottom right
timeout 10 xdotool key --window "$window" Down
settled_change "$work/before.png" "$work/menu.png" || { echo "FAIL: the menu did not open"; exit 1; }
timeout 10 xdotool key --window "$window" Escape
settled_change "$work/menu.png" "$work/closed.png" || { echo "FAIL: Escape did not close the menu"; exit 1; }
# A stylus held still on the movie for longer than 500 ms.
timeout 10 xdotool mousemove --window "$window" 120 150 mousedown 1 sleep 0.9 mouseup 1
settled_change "$work/closed.png" "$work/after.png" || { echo "FAIL: holding the stylus opened no menu"; exit 1; }
# SIGTERM ends the run through "Exit", writing the --screenshot first.
kill -TERM "$player"
for _ in $(seq 300); do kill -0 "$player" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$player" 2>/dev/null; then echo "FAIL: tavlo did not end on SIGTERM"; cat "$work/err.log"; exit 1; fi
wait "$player"
status=$?
pids=("${pids[0]}")
[[ $status -eq 0 ]] || { echo "FAIL: tavlo ended with $status"; cat "$work/err.log"; exit 1; }
[[ -f "$work/own.png" ]] || { echo "FAIL: no --screenshot written"; cat "$work/err.log"; exit 1; }

same=$(differing "$work/after.png" "$work/own.png")
echo "window vs --screenshot with the tap-and-hold menu open: $same pixels differ"
if ((same > 50)); then
  echo "FAIL: the window does not show the screen"
  exit 1
fi
if grep -q '^ALSA lib' "$work/err.log"; then
  echo "FAIL: sound-driver noise on standard error"
  cat "$work/err.log"
  exit 1
fi
echo "ok"
