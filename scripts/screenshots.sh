#!/usr/bin/env bash
# Makes the README's screenshots from the real programs, into docs/images/: the windowed cipovar
# (on the simulated board, in tmux, shown by an xterm on a virtual X server) at its start-up
# with the Data menu open (in Czech, and once in English), in the settings dialog and with the
# port monitor stopped at a byte write in step mode (the settings screen also as text, for the
# test that keeps the picture current); and GTKWave showing one byte write of a line-mode run,
# from its port trace through cipovar-wave. Run it again when the screens change. BUILD_DIR
# (default build) is the build it uses.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target cipovar cipovar-wave cipovar_help
cipovar=$PWD/$build/src/app/cipovar
wave=$PWD/$build/src/wave/cipovar-wave
example=$PWD/examples/blink.hex
images=$PWD/docs/images
mkdir -p "$images"

work=$(mktemp -d)
tmux=(tmux -L "cipovar-shots-$$" -f /dev/null)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  "${tmux[@]}" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# A virtual X server on a free display.
display=
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=:$n; break; fi
done
[ -n "$display" ] || { echo "no free X display" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display

# Waits until the program's screen shows the text.
wait_for() {
  for _ in $(seq 100); do
    "${tmux[@]}" capture-pane -p -t cip | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "the screen never showed \"$1\":" >&2
  "${tmux[@]}" capture-pane -p -t cip >&2
  exit 1
}
keys() { "${tmux[@]}" send-keys -t cip "$@"; sleep 0.3; }

# cipovar in an 80x25 tmux session on a fresh simulated chip, its files in the work folder, past
# its start-up to the open Data menu; in English when speak is en, else in Czech.
speak=cs
start_cipovar() {
  local texts=("Programator AT89CX051" "Pripojte a zapnete programator" "Nyni vlozte procesor"
    "Inicializace     Alt-Q")
  [ "$speak" = en ] && texts=("AT89CX051 programmer" "Connect the programmer and switch"
    "Insert the chip and press" "Initialise      Alt-Q")
  "${tmux[@]}" kill-session -t cip 2>/dev/null || true
  rm -f "$work/chip.sim" "$work/cipovar.cfg"
  "${tmux[@]}" new-session -d -s cip -x 80 -y 25 -c "$work" \
    "env LANGUAGE=$speak CIPOVAR_BOARD=sim CIPOVAR_SIM_CHIP=chip.sim $cipovar $*; sleep 600"
  "${tmux[@]}" set -g status off
  wait_for "${texts[0]}"
  keys Enter
  wait_for "${texts[1]}"
  keys Enter
  wait_for "${texts[2]}"
  keys Enter
  wait_for "${texts[3]}"
}

# The terminal as an xterm shows it, into docs/images/<name>.png. The xterm says it has 256
# colours, so that tmux passes the program's colours on instead of folding them into eight.
shot() {
  xterm -tn xterm-256color -geometry 80x25+0+0 -u8 -fa "DejaVu Sans Mono" -fs 13 -bg black \
    -fg grey90 -e "${tmux[@]}" attach -t cip &
  local xterm=$!
  local window
  window=$(xdotool search --sync --pid "$xterm" | head -n1)
  sleep 1.5
  import -window "$window" "$images/$1.png"
  kill "$xterm"
  wait "$xterm" 2>/dev/null || true
  echo "$images/$1.png"
}

start_cipovar "$example"
shot cipovar-data-menu
keys Escape
keys F9
wait_for "Nastaveni programatoru"
shot cipovar-settings
# The same screen as text, with the picture's checksum: a test compares the dialog in it with the
# dialog as the program draws it now, so the picture cannot fall behind the program unnoticed.
{
  echo "# The screen of cipovar-settings.png as text, made with it by scripts/screenshots.sh."
  echo "# $(sha256sum "$images/cipovar-settings.png" | cut -d' ' -f1)"
  "${tmux[@]}" capture-pane -p -t cip
} >"$images/cipovar-settings.txt"
echo "$images/cipovar-settings.txt"

# The start-up once more, on an English desktop.
speak=en
start_cipovar "$example"
shot cipovar-data-menu-en
speak=cs

# Step mode: the signature read and the blank check go on without stops ("Nekrokovat"); the
# write stops at every transfer: three steps in, the first byte's programming pulse.
start_cipovar "$example" /STEP
keys M-p
wait_for "Potvrdte pritomnost ATMELu"
keys Enter
title() { "${tmux[@]}" capture-pane -p -t cip | sed -n 4p; }
for _ in $(seq 5); do
  now=$(title)
  case "$now" in *"Zapis dat"*) break ;; esac
  keys n
  for _ in $(seq 100); do [ "$(title)" != "$now" ] && break; sleep 0.1; done
done
wait_for "Zapis dat"
keys Enter
keys Enter
keys Enter
wait_for "Zapisuji na adresu: 0000"
shot cipovar-port-monitor-step

# One byte write in GTKWave: the line mode programs the example on the chip the windowed runs
# left, erasing it first, as the README's recipe does; the view shipped beside the README shows
# the first byte's programming pulse with what leads to it and the address step after it.
# A chip file of its own: the windowed program above still holds its chip file's lock.
(cd "$work" && rm -f trace.txt &&
  CIPOVAR_BOARD=sim CIPOVAR_SIM_CHIP=line-chip.sim CIPOVAR_TRACE=trace.txt \
    "$cipovar" /LINE /NOASK /ERASE "$example" </dev/null >/dev/null 2>&1)
"$wave" "$work/trace.txt" "$work/trace.vcd"
view=$PWD/docs/gtkwave-byte-write.tcl
(cd "$work" && exec gtkwave --rcvar 'splash_disable 1' --rcvar 'initial_window_x 1280' \
  --rcvar 'initial_window_y 720' -S "$view" trace.vcd >/dev/null 2>&1) &
pids+=($!)
xdotool search --sync --name "GTKWave" >/dev/null
sleep 3
import -window root -crop 1280x720+0+0 "$images/gtkwave-byte-write.png"
echo "$images/gtkwave-byte-write.png"
