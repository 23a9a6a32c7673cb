# Sourced, not run: brings up what the Windows build needs to run under Wine
# on this machine, and exports its environment.
#
#   source scripts/wine-env.sh && wine_env_up [BUILD_DIR]
#
# Prepares a Wine prefix inside the build tree (once), an Xvfb display with one
# 800x600 Wine desktop, and a persistent wineserver, so that each Windows test
# process starts in about 0.1 s. Fails loudly: the Windows tests are never
# skipped because Wine could not be set up, nor run where Wine starts without
# its preloader (WINE_ENV_ALLOW_NO_PRELOADER=1 allows it, for
# scripts/launch-deaths.sh to measure what that costs).

wine_env_up() {
  local build_dir=${1:-build/windows}
  mkdir -p "$build_dir"
  export WINEPREFIX=$(cd "$build_dir" && pwd)/wineprefix
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export LANG=ru_RU.UTF-8
  export LC_MESSAGES=C
  unset LC_ALL

  _wine_display_up || return 1
  _wine_prefix_up || return 1

  # A persistent server; -p exits 2 when one already runs.
  wineserver -p || [ $? -eq 2 ] || { echo "wine-env: wineserver did not start" >&2; return 1; }
  _WINE_ENV_SERVER=$(_wine_env_server)
  [ -n "$_WINE_ENV_SERVER" ] || {
    echo "wine-env: the server of $WINEPREFIX cannot be found (one started with the prefix spelled" \
      "otherwise: end it with WINEPREFIX=$WINEPREFIX wineserver -k)" >&2
    return 1
  }
  # The first process after the server starts spawns services that keep its
  # output open: never let it run on a pipe.
  wine cmd /c exit </dev/null >/dev/null 2>&1 || { echo "wine-env: wine does not run" >&2; return 1; }
  _wine_desktop_up || return 1
  [ "${WINE_ENV_ALLOW_NO_PRELOADER:-}" = 1 ] || _wine_env_preloaded "$_WINE_ENV_DESKTOP_PID"
}

# Wine's preloader reserves the address ranges Windows needs before anything
# else of the process is mapped. Debian's wine64 runs without it unless
# wine64-preloader is installed, and then about one Wine process in 8,000
# dies at launch, silently with status 1, because the kernel placed the C
# heap over the page Wine maps at 0x7ffe0000 (docs/wine-launch-death.md).
# A process started through the preloader runs the preloader's image, so
# our desktop's process tells which way Wine starts here.
_wine_env_preloaded() {
  case "$(readlink "/proc/$1/exe" 2>/dev/null)" in */wine*-preloader*) return 0 ;; esac
  echo "wine-env: Wine starts without its preloader here (Debian: apt-get install wine64-preloader;" \
    "scripts/setup.sh installs it), and then about one Wine process in 8,000 dies at launch" \
    "(docs/wine-launch-death.md)" >&2
  return 1
}

# Our own Xvfb, on WINE_ENV_DISPLAY if given (several prefixes working at once
# each need a display of their own, since a display holds one Wine desktop).
_wine_display_up() {
  local candidates=(${WINE_ENV_DISPLAY:-:77 :78 :79 :80 :81})
  local d
  for d in "${candidates[@]}"; do
    export DISPLAY=$d
    if xdpyinfo >/dev/null 2>&1; then return 0; fi
    if [ ! -e "/tmp/.X${d#:}-lock" ]; then
      Xvfb "$d" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
      _WINE_ENV_XVFB_PID=$!
      local i
      for i in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    fi
  done
  echo "wine-env: no X display could be started" >&2
  return 1
}

_wine_prefix_up() {
  if [ -f "$WINEPREFIX/.scan-prefix-ready" ]; then return 0; fi
  echo "wine-env: preparing a Wine prefix in $WINEPREFIX (once, about 20 s)"
  wineboot -i </dev/null >/dev/null 2>&1 || { echo "wine-env: wineboot failed" >&2; return 1; }
  wineserver -w
  # Debian's wine does not load its own fonts; "MS Sans Serif" needs them.
  mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
  cp -n /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
  local reg="$WINEPREFIX/scan-settings.reg"
  cat >"$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="800x600"

[HKEY_CURRENT_USER\Control Panel\Desktop]
"LogPixels"=dword:00000060
REG
  wine regedit /S "$reg" </dev/null >/dev/null 2>&1 || { echo "wine-env: regedit failed" >&2; return 1; }
  wineserver -w
  touch "$WINEPREFIX/.scan-prefix-ready"
}

# One virtual desktop for the whole run (Wine then draws title bars and
# destroys windows quickly), held by a process of our own. Wine makes a
# desktop on demand for any process that needs one (the warm-up above
# does) and closes it 1 s after its last process ends; without a holder every
# window test would make its own desktop, and one that starts just as the
# previous one closes races with that close. Our explorer's starter
# (start.exe) counts as a process of the desktop for as long as it runs, so
# while it lives the desktop never closes. A desktop that is already there
# makes our explorer exit at once: so the desktop counts as up only when our
# own process still runs well after the window appeared, by which time any
# such leftover would have closed.
_wine_desktop_up() {
  if wine_env_desktop_held; then return 0; fi
  local i j
  for i in 1 2 3 4 5; do
    wine explorer /desktop=Default,800x600 </dev/null >/dev/null 2>&1 &
    _WINE_ENV_DESKTOP_PID=$!
    for j in $(seq 100); do
      kill -0 "$_WINE_ENV_DESKTOP_PID" 2>/dev/null || break
      if xdotool search --name '^Default - Wine desktop$' >/dev/null 2>&1; then
        sleep 2
        if wine_env_desktop_held; then return 0; fi
        break
      fi
      sleep 0.1
    done
    kill "$_WINE_ENV_DESKTOP_PID" 2>/dev/null || true
    wait "$_WINE_ENV_DESKTOP_PID" 2>/dev/null || true
    sleep 1.5
  done
  _WINE_ENV_DESKTOP_PID=
  echo "wine-env: the Wine desktop did not come up (a desktop left on $DISPLAY by an earlier" \
    "shell makes a new one exit at once: end it with WINEPREFIX=$WINEPREFIX wineserver -k)" >&2
  return 1
}

# True while the desktop that _wine_desktop_up brought up is still held by our
# process and shown.
wine_env_desktop_held() {
  [ -n "${_WINE_ENV_DESKTOP_PID:-}" ] && kill -0 "$_WINE_ENV_DESKTOP_PID" 2>/dev/null &&
    xdotool search --name '^Default - Wine desktop$' >/dev/null 2>&1
}

# The server of our prefix, as "PID START-TIME" (a pid can be reused, the
# pair cannot); nothing if none runs. Found as _wine_env_end_strays finds
# Wine's processes: by its program and its prefix.
_wine_env_server() {
  local p
  for p in /proc/[0-9]*; do
    case "$(readlink "$p/exe" 2>/dev/null)" in */wineserver*) ;; *) continue ;; esac
    grep -qzxF "WINEPREFIX=$WINEPREFIX" "$p/environ" 2>/dev/null || continue
    # The start time is field 22 of stat, 20 after the name in parentheses.
    echo "${p#/proc/} $(sed 's/.*) //' "$p/stat" 2>/dev/null | cut -d' ' -f20)"
    return 0
  done
}

# True while the server that wine_env_up brought up still runs. Once it has
# ended (crashed), the next Wine process starts a server of its own, without
# the desktop and the warm services, so a run that outlived its server proves
# nothing about the program.
wine_env_server_alive() {
  [ -n "${_WINE_ENV_SERVER:-}" ] && [ "$(_wine_env_server)" = "$_WINE_ENV_SERVER" ]
}

# Ends what wine_env_up started in this shell: the Wine processes of our
# prefix, and our Xvfb if we started one; returns once they are gone, so that
# wine_env_up may follow at once.
# Runs from EXIT traps of scripts under `set -e`, so no step may fail: a
# failing `wineserver -k` (no server ever started) would end the trap early
# and leave Xvfb running.
wine_env_down() {
  if [ -n "${WINEPREFIX:-}" ]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    _wine_env_end_strays
  fi
  if [ -n "${_WINE_ENV_DESKTOP_PID:-}" ]; then wait "$_WINE_ENV_DESKTOP_PID" 2>/dev/null || true; fi
  if [ -n "${_WINE_ENV_XVFB_PID:-}" ]; then
    kill "$_WINE_ENV_XVFB_PID" 2>/dev/null || true
    wait "$_WINE_ENV_XVFB_PID" 2>/dev/null || true
  fi
  _WINE_ENV_DESKTOP_PID=
  _WINE_ENV_XVFB_PID=
  _WINE_ENV_SERVER=
  return 0
}

# Wine processes of our prefix that outlived the server they were started
# with (one that crashed mid-run) are out of reach of `wineserver -k`: they
# go on running, and some of them polling, for good. They are ended here by
# their program (Wine's) and their prefix (ours).
_wine_env_end_strays() {
  local p
  for p in /proc/[0-9]*; do
    case "$(readlink "$p/exe" 2>/dev/null)" in /usr/lib/wine/*) ;; *) continue ;; esac
    grep -qzxF "WINEPREFIX=$WINEPREFIX" "$p/environ" 2>/dev/null || continue
    kill -9 "${p#/proc/}" 2>/dev/null || true
  done
  return 0
}
