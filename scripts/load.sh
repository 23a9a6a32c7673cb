#!/usr/bin/env bash
# Keeps the machine busy: runs N CPU-bound processes (busy loops, 2 unless
# told) beside a command for its whole run, and ends them when it ends, so
# that a test run or a measurement can be repeated on a loaded machine.
#
#   scripts/load.sh [--procs N] [--] COMMAND [ARG...]
#       runs COMMAND with N busy loops beside it; exits with COMMAND's status
#       (128 + the signal's number if a signal ended it)
#   scripts/load.sh [--procs N]
#       runs the busy loops until the script is interrupted or terminated
#
# The loops run at the ordinary priority, as any other build or test beside
# ours would. Whichever way the script ends (the command ends, Ctrl+C,
# SIGTERM, SIGHUP), it ends its loops first; a SIGINT, SIGTERM or SIGHUP sent
# to the script alone is passed on to COMMAND. Examples:
#
#   scripts/load.sh -- scripts/test.sh
#   scripts/load.sh --procs 4 -- ctest --preset windows -j 2
set -uo pipefail

usage() { sed -n '2,/^set -uo/{/^set -uo/d;s/^# \{0,1\}//;p}' "$0"; }

procs=2
while (($#)); do
  case $1 in
    --procs) procs=${2:-}; shift 2 || { usage >&2; exit 2; } ;;
    --procs=*) procs=${1#--procs=}; shift ;;
    -h | --help) usage; exit 0 ;;
    --) shift; break ;;
    -*) echo "load: unknown option $1" >&2; usage >&2; exit 2 ;;
    *) break ;;
  esac
done
if ! [[ $procs =~ ^[0-9]+$ ]]; then
  echo "load: --procs wants a number of processes, not '$procs'" >&2
  exit 2
fi

loops=()
command_pid=
end_loops() {
  ((${#loops[@]})) || return 0
  kill "${loops[@]}" 2>/dev/null
  wait "${loops[@]}" 2>/dev/null
  loops=()
}
# A signal to the script: pass it on to the command (if any), end the loops,
# and end as that signal's status says.
on_signal() {
  local sig=$1 number=$2
  trap - "$sig"
  if [ -n "$command_pid" ]; then kill "-$sig" "$command_pid" 2>/dev/null; wait "$command_pid"; fi
  end_loops
  exit $((128 + number))
}
trap end_loops EXIT
trap 'on_signal INT 2' INT
trap 'on_signal TERM 15' TERM
trap 'on_signal HUP 1' HUP

for ((i = 0; i < procs; i++)); do
  # A loop of the shell's own, no program started per turn: all CPU. Now and
  # then it looks whether this script still runs, so that it ends even if the
  # script was killed outright.
  (
    trap - INT QUIT TERM HUP
    while kill -0 "$$" 2>/dev/null; do for ((j = 0; j < 200000; j++)); do :; done; done
  ) &
  loops+=($!)
done

if (($# == 0)); then
  echo "load: $procs busy loops running (pids ${loops[*]}); interrupt or terminate to end them" >&2
  while :; do wait; done
fi

# The command runs in the background so that the traps above act at once on
# a signal instead of after the command has ended. It keeps the script's
# standard input, and gets back the default actions of SIGINT and SIGQUIT,
# which a shell without job control ignores in what it runs in the background.
(
  trap - INT QUIT
  exec "$@"
) <&0 &
command_pid=$!
wait "$command_pid"
status=$?
command_pid=
end_loops
exit "$status"
