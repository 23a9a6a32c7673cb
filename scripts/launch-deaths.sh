#!/usr/bin/env bash
# Measures how often a process of the tests' Wine environment dies at launch:
# launches small programs the way ctest launches the Windows tests, many
# times, and prints every death and the rate.
#
#   scripts/launch-deaths.sh [--launches N] [--jobs J] [--load P]
#                            [--kinds LIST] [--no-preloader] [--winedebug CHANNELS]
#                            [--build DIR]
#
#   --launches N    launches in all (20000)
#   --jobs J        launches at a time (the number of CPUs, as test.sh runs ctest)
#   --load P        P busy loops beside the whole measurement (scripts/load.sh; 0)
#   --kinds LIST    what is launched, in turn (console,window,list,case):
#                   console  a console program that prints one line
#                   window   a program linked with user32 that prints a line,
#                            makes a window (not shown) and prints again
#                   list     scan_tests.exe --gtest_list_tests (as ctest's test
#                            discovery runs it)
#                   case     scan_tests.exe running its first test alone (as
#                            ctest runs a test)
#   --no-preloader  launches Wine's loader from a copy that has no preloader
#                   beside it: Wine as Debian's wine64 package alone installs
#                   it, the state before scripts/setup.sh installed
#                   wine64-preloader (docs/wine-launch-death.md)
#   --winedebug CHANNELS
#                   WINEDEBUG for the launches instead of the tests' -all;
#                   -all,err+all shows what Wine says as a process dies
#   --build DIR     the Windows build whose Wine prefix and scan_tests.exe are
#                   used (build/windows; build it first)
#
# Wine comes up as for the tests (scripts/wine-env.sh, on WINE_ENV_DISPLAY)
# and goes down at the end. Each launch is `wine PROGRAM ARGS` from a Linux
# process with the environment wine_env_up exports, standard output and error
# on pipes, as ctest does; J launches run at once.
#
# A launch DIED AT LAUNCH when its process ended with a status other than 0
# (or by a signal) without writing a byte to standard output, and wrote
# nothing to standard error but Wine's own debug lines (which the tests'
# WINEDEBUG=-all silences): the program's first line never came, and neither
# did any message of Wine's. Every program launched here prints before
# anything else (gtest's main prints "Running main() from ..."). The death
# known here shows as status 1 after some 40 ms, nothing written
# (docs/wine-launch-death.md). Any other launch that did not end with
# status 0 and the program's expected line is an OTHER FAILURE (a Wine error
# with a message, a test that failed, a launch that hung for 120 s).
#
# Printed: each death and each other failure as it happens (launch number,
# kind, status or signal, time, output sizes, load average); progress with
# the load average every 1000 launches; at the start and the end the busiest
# processes of the machine; at the end, per kind and in all, launches,
# deaths, other failures, the rate and its 95 % interval. Exit status 0 if no
# launch died and none failed otherwise, 1 if any did, 2 on a usage error.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '2,/^set -euo/{/^set -euo/d;s/^# \{0,1\}//;p}' "$0"; }

launches=20000
jobs=$(nproc)
load=0
kinds=console,window,list,case
no_preloader=0
winedebug=
build=build/windows
while (($#)); do
  case $1 in
    --launches) launches=${2:-}; shift 2 || { usage >&2; exit 2; } ;;
    --jobs) jobs=${2:-}; shift 2 || { usage >&2; exit 2; } ;;
    --load) load=${2:-}; shift 2 || { usage >&2; exit 2; } ;;
    --kinds) kinds=${2:-}; shift 2 || { usage >&2; exit 2; } ;;
    --no-preloader) no_preloader=1; shift ;;
    --winedebug) winedebug=${2:-}; shift 2 || { usage >&2; exit 2; } ;;
    --build) build=${2:-}; shift 2 || { usage >&2; exit 2; } ;;
    -h | --help) usage; exit 0 ;;
    *) echo "launch-deaths: unknown argument $1" >&2; usage >&2; exit 2 ;;
  esac
done
for n in "$launches" "$jobs" "$load"; do
  [[ $n =~ ^[0-9]+$ ]] || { echo "launch-deaths: '$n' is not a number" >&2; exit 2; }
done
((launches > 0 && jobs > 0)) || { echo "launch-deaths: --launches and --jobs want at least 1" >&2; exit 2; }
tests_exe=$build/bin/scan_tests.exe
if [[ ,$kinds, == *,list,* || ,$kinds, == *,case,* ]] && [ ! -f "$tests_exe" ]; then
  echo "launch-deaths: $tests_exe is missing: build the Windows preset first" \
    "(cmake --preset windows && cmake --build --preset windows)" >&2
  exit 2
fi

work=$(mktemp -d)
source scripts/wine-env.sh
trap 'wine_env_down; rm -rf "$work"' EXIT

# The two small programs, each printing before anything else.
cat >"$work/console.c" <<'EOF'
#include <stdio.h>
int main(void) { puts("launch probe"); return 0; }
EOF
cat >"$work/window.c" <<'EOF'
#include <windows.h>
#include <stdio.h>
int main(void)
{
    HWND window;
    puts("launch probe");
    fflush(stdout);
    window = CreateWindowExW(0, L"STATIC", L"launch probe", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                             NULL, NULL, GetModuleHandleW(NULL), NULL);
    if (!window) return 3;
    puts("window made");
    DestroyWindow(window);
    return 0;
}
EOF
x86_64-w64-mingw32-gcc -O2 -static -o "$work/console.exe" "$work/console.c"
x86_64-w64-mingw32-gcc -O2 -static -o "$work/window.exe" "$work/window.c" -luser32

# Wine without its preloader is what this may be asked to measure.
WINE_ENV_ALLOW_NO_PRELOADER=1 wine_env_up "$build"

# What runs Wine. /usr/bin/wine is a shell script that sets WINELOADER and
# execs /usr/lib/wine/wine64; wine64 execs the preloader beside it if there
# is one, else itself again. Without the preloader, a copy of wine64 in a
# tree of its own (its data and libraries linked to the system's) is run
# directly, with what the script would have set.
wine=(wine)
if ((no_preloader)); then
  root=$work/root
  mkdir -p "$root/usr/lib/wine" "$root/usr/lib/x86_64-linux-gnu" "$root/usr/share"
  cp /usr/lib/wine/wine64 "$root/usr/lib/wine/"
  ln -s /usr/lib/x86_64-linux-gnu/wine "$root/usr/lib/x86_64-linux-gnu/wine"
  ln -s /usr/share/wine "$root/usr/share/wine"
  ln -s /usr/lib/wine/wineserver "$root/usr/lib/wine/wineserver"
  wine=("$root/usr/lib/wine/wine64")
  export WINELOADER=$root/usr/lib/wine/wine64
  loader="wine64 run from a copy without the preloader (--no-preloader)"
elif [ -e /usr/lib/wine/wine64-preloader ]; then
  loader="wine64 with its preloader ($(readlink -f /usr/lib/wine/wine64-preloader))"
else
  loader="wine64 without a preloader (Debian's wine64-preloader is not installed)"
fi

[ -z "$winedebug" ] || export WINEDEBUG=$winedebug

case_name=
if [[ ,$kinds, == *,case,* ]]; then
  # The first test of the list: "Suite." then "  Name" lines (CRLF ends).
  case_name=$(cd "$build" && wine "bin/scan_tests.exe" --gtest_list_tests </dev/null 2>/dev/null |
    tr -d '\r' | awk '/^[^ ].*\.$/ { suite = $1 } /^  [^ ]/ && !name { name = suite $1 } END { print name }')
  [ -n "$case_name" ] || { echo "launch-deaths: scan_tests.exe lists no test" >&2; exit 2; }
fi

echo "== launch deaths: $launches launches of $kinds, $jobs at a time, $load busy loops beside"
echo "   $(date -u '+%Y-%m-%d %H:%M:%S UTC'), $(nproc) CPUs, kernel $(uname -r), Wine $(wine --version 2>/dev/null)"
echo "   $loader; WINEPREFIX=$WINEPREFIX DISPLAY=$DISPLAY WINEDEBUG=$WINEDEBUG"

load_cmd=()
((load == 0)) || load_cmd=(scripts/load.sh --procs "$load" --)
status=0
"${load_cmd[@]}" python3 - "$launches" "$jobs" "$kinds" "$work" "$(cd "$build" && pwd)" "$case_name" "${wine[@]}" <<'PY' || status=$?
import math, os, subprocess, sys, threading, time

launches, jobs, kinds = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3].split(",")
work, build, case_name, wine = sys.argv[4], sys.argv[5], sys.argv[6], sys.argv[7:]
tests_exe = os.path.join(build, "bin", "scan_tests.exe")
tests_dir = os.path.join(build, "tests", "scan")
programs = {
    # kind: (arguments after wine, working folder, a line the launch must print)
    "console": ([os.path.join(work, "console.exe")], work, "launch probe"),
    "window": ([os.path.join(work, "window.exe")], work, "window made"),
    "list": ([tests_exe, "--gtest_list_tests"], tests_dir, "Running main() from"),
    "case": ([tests_exe, "--gtest_filter=" + case_name], tests_dir, "[  PASSED  ] 1 test."),
}
for kind in kinds:
    if kind not in programs:
        sys.exit(f"launch-deaths: unknown kind {kind} (console, window, list, case)")

def busiest(title):
    ps = subprocess.run(["ps", "-eo", "pcpu,etime,args", "--sort=-pcpu"], capture_output=True, text=True)
    print(f"   {title}, load average {' '.join('%.2f' % x for x in os.getloadavg())}; busiest processes:")
    lines = [l for l in ps.stdout.splitlines()[1:] if " ps -eo " not in l]
    for line in lines[:8]:
        print("     " + line[:150])

def only_wine_debug(err):
    # Wine's debug lines: "err:channel:function ..." or with a pid/tid prefix.
    return all(l.split(":", 1)[0] in ("err", "warn", "fixme", "trace") or
               (len(l) > 5 and l[4] == ":" and l[5:].split(":", 1)[0] in ("err", "warn", "fixme", "trace"))
               for l in err.decode(errors="replace").splitlines())

def status_text(code):
    return f"signal {-code}" if code < 0 else f"status {code}"

lock = threading.Lock()
next_launch = 0
counts = {k: [0, 0, 0] for k in kinds}  # launches, deaths, other failures
seconds = {k: 0.0 for k in kinds}
loads = []
started = time.monotonic()

def launch(i, kind):
    args, cwd, expected = programs[kind]
    t0 = time.monotonic()
    p = subprocess.Popen(wine + args, cwd=cwd, stdin=subprocess.DEVNULL,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        out, err = p.communicate(timeout=120)
        code = p.returncode
    except subprocess.TimeoutExpired:
        p.kill()
        out, err = p.communicate()
        code = None
    took = time.monotonic() - t0
    if code == 0 and expected.encode() in out:
        verdict = None
    elif code is not None and code != 0 and not out and only_wine_debug(err):
        verdict = "DIED AT LAUNCH"
    else:
        verdict = "OTHER FAILURE"
    with lock:
        counts[kind][0] += 1
        seconds[kind] += took
        if verdict:
            counts[kind][1 if verdict == "DIED AT LAUNCH" else 2] += 1
            what = "hung, killed after 120 s" if code is None else status_text(code)
            print(f"{verdict}: launch {i} ({kind}) {what} after {took:.3f} s, "
                  f"{len(out)} bytes out, {len(err)} bytes err, load {os.getloadavg()[0]:.2f}, "
                  f"{time.strftime('%H:%M:%S')}", flush=True)
            for name, data in (("out", out), ("err", err)):
                for line in data.decode(errors="replace").splitlines()[-5:]:
                    print(f"    {name}: {line}", flush=True)

def worker():
    global next_launch
    while True:
        with lock:
            if next_launch >= launches:
                return
            i = next_launch = next_launch + 1
        launch(i, kinds[(i - 1) % len(kinds)])
        if i % 1000 == 0:
            load = os.getloadavg()
            with lock:
                loads.append(load[0])
                dead = sum(c[1] for c in counts.values())
                print(f"   {i} launches, {dead} died, {time.monotonic() - started:.0f} s, "
                      f"load average {load[0]:.2f} {load[1]:.2f} {load[2]:.2f}", flush=True)

def poisson_interval(k, n):
    """Exact 95 % interval of a rate k/n, from the Poisson distribution."""
    def cdf(k, lam):
        term = total = math.exp(-lam)
        for j in range(1, k + 1):
            term *= lam / j
            total += term
        return total
    def solve(f, lo, hi):
        for _ in range(200):
            mid = (lo + hi) / 2
            lo, hi = (mid, hi) if f(mid) else (lo, mid)
        return lo
    upper = solve(lambda lam: cdf(k, lam) > 0.025, 0.0, 10.0 * k + 10.0)
    lower = 0.0 if k == 0 else solve(lambda lam: 1.0 - cdf(k - 1, lam) < 0.025, 0.0, 10.0 * k + 10.0)
    return lower / n, upper / n

def one_in(rate):
    return "never" if rate == 0 else f"1 in {1 / rate:,.0f}"

busiest("at the start")
loads.append(os.getloadavg()[0])
threads = [threading.Thread(target=worker) for _ in range(jobs)]
for t in threads: t.start()
for t in threads: t.join()
loads.append(os.getloadavg()[0])
busiest("at the end")

print(f"== {launches} launches in {time.monotonic() - started:.0f} s; 1-minute load average "
      f"{min(loads):.2f} to {max(loads):.2f}, mean {sum(loads) / len(loads):.2f}")
print(f"   {'kind':8} {'launches':>9} {'died':>5} {'other':>6} {'mean s':>7}")
total = [0, 0, 0]
for kind in kinds:
    c = counts[kind]
    total = [a + b for a, b in zip(total, c)]
    print(f"   {kind:8} {c[0]:9} {c[1]:5} {c[2]:6} {seconds[kind] / max(c[0], 1):7.3f}")
n, dead = total[0], total[1]
lo, hi = poisson_interval(dead, n)
print(f"   {'all':8} {n:9} {dead:5} {total[2]:6}")
print(f"   died at launch: {dead} of {n}, {one_in(dead / n)}; 95 % interval "
      f"{lo * 10000:.2f} to {hi * 10000:.2f} per 10,000 launches ({one_in(hi)} at worst)")
sys.exit(1 if dead or total[2] else 0)
PY
exit "$status"
