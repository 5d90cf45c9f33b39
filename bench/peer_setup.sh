# Sourced by the scripts that run Debian's X-Moto beside our game (after $game, $cores and
# $threads are set; $1 names the script): checks the game is built, installs what is missing
# (as root), then the scratch folder, the virtual display, the frame probe and X-Moto's level
# database, which it fills on its first start (not part of any measured run).
[ -n "$threads" ] || threads=$(taskset -c "$cores" nproc)  # one rasteriser thread per core
[ -x "$game" ] || { echo "$1: no game at $game (build it first)" >&2; exit 2; }
need=()
[ -x /usr/games/xmoto ] || need+=(xmoto)
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "$1: missing packages; run as root: apt-get install -y ${need[*]}" >&2
    exit 2
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${need[@]}" >/dev/null
fi
. "$here/xvfb_display.sh"
cc -shared -fPIC -O2 -o "$work/frame_probe.so" "$here/frame_probe.c" -ldl
start_xvfb "$1"
mkdir -p "$work/xhome"
HOME="$work/xhome" /usr/games/xmoto -ll >/dev/null 2>&1 || true
