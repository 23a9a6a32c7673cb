#!/usr/bin/env python3
"""Times the floor, scancli, YARA and ClamAV on one seeded corpus.

All tools run in one process tree, side by side: after a warm-up round that
fills the page cache and checks every tool's findings against the corpus's
expected ones, each round runs every tool once, in an order rotated from round
to round, so that drift of the machine hits all of them alike. A tool's ratio
to the floor is the median over rounds of its time divided by the floor's time
in the same round. Every run's findings are checked, not only the warm-up's.

With --cold the page cache is dropped before every run (root only), and the
tools are the floor one file at a time (base read once, and base reopened
for every file) and with 32 files in flight, and scancli. --baseline-scancli
adds another scancli build (the one before a change) to either mode.

YARA gets the rules that `scancli --yara` writes; ClamAV an equivalent .ndb
file of its own (one signature per record and probe offset) and nothing else:
no official database, no freshclam. Every tool is single-threaded.

Only the standard library is needed; the plot needs gnuplot.
"""

import argparse
import collections
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import time

PROBE_OFFSETS = (135, 2000, 7000, 10000)
BIG_BASE = 100005
IN_FLIGHT = 32


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--scancli", required=True)
    p.add_argument("--floor", required=True)
    p.add_argument("--make-corpus", required=True)
    p.add_argument("--work", required=True, help="folder for the corpus and the tools' output")
    p.add_argument("--files", type=int, default=20000)
    p.add_argument("--seed", type=int, default=20240601)
    p.add_argument("--rounds", type=int, default=15, help="rounds of the fast tools")
    p.add_argument("--slow-rounds", type=int, default=3, help="rounds that include YARA and ClamAV")
    p.add_argument("--smoke", action="store_true",
                   help="a tiny corpus and one round; YARA and ClamAV are skipped if not installed")
    p.add_argument("--fast-only", action="store_true",
                   help="leave YARA and ClamAV out (to re-measure scancli against the floor)")
    p.add_argument("--cold", action="store_true",
                   help="drop the page cache before every run (needs root); only the floors and scancli")
    p.add_argument("--baseline-scancli",
                   help="a scancli built from earlier code, timed beside the current one")
    p.add_argument("--plot", help="write a PNG plot of files per second per tool here")
    p.add_argument("--results", help="write all figures as JSON here")
    args = p.parse_args()
    if args.smoke:
        args.files, args.rounds, args.slow_rounds = 60, 1, 1
    args.slow_rounds = min(args.slow_rounds, args.rounds)
    if args.cold:
        args.fast_only = True
        if os.geteuid() != 0:
            sys.exit("bench: --cold drops the page cache before every run, which needs root; "
                     "run it as root")
    return args


# ---------------------------------------------------------------- corpus

def make_corpus(args):
    """Generates the corpus unless one with the same parameters is there."""
    corpus = os.path.join(args.work, "corpus")
    params = {"files": args.files, "seed": args.seed, "small": args.smoke}
    stamp = os.path.join(corpus, "params.json")
    if os.path.exists(stamp):
        with open(stamp) as f:
            if json.load(f) == params:
                return corpus
    shutil.rmtree(corpus, ignore_errors=True)
    cmd = [args.make_corpus, "--out", corpus, "--files", str(args.files), "--seed", str(args.seed)]
    if args.smoke:
        cmd.append("--small")
    subprocess.run(cmd, check=True)
    with open(stamp, "w") as f:
        json.dump(params, f)
    return corpus


def read_expected(path):
    with open(path, encoding="utf-8") as f:
        return [(p, int(r)) for p, r in (line.rstrip("\n").split("\t") for line in f)]


def write_ndb(base_path, ndb_path):
    """One ClamAV body signature per record and probe offset: r<N>o<OFFSET>."""
    with open(base_path, "rb") as f:
        data = f.read()
    with open(ndb_path, "w") as out:
        for n in range(len(data) // 20):
            hexbytes = data[n * 20:(n + 1) * 20].hex()
            for offset in PROBE_OFFSETS:
                out.write(f"r{n + 1}o{offset}:0:{offset}:{hexbytes}\n")


# ---------------------------------------------------------------- findings

def floor_findings(text):
    return [(p, int(r)) for p, r in (line.split("\t") for line in text.splitlines())]


def scancli_findings(text):
    found = []
    for line in text.splitlines():
        obj = json.loads(line)
        if obj["type"] == "finding":
            found.append((obj["path"], obj["record"]))
        elif obj["outcome"] != "completed":
            raise RuntimeError(f"scancli did not complete: {line}")
    return found


def yara_findings(text, record_of_rule):
    """`yara -s` prints "RULE PATH", then "0xOFFSET:$id: bytes" per match of
    the string anywhere in the file; only matches at probe offsets count,
    once each, as the scanner reports them."""
    found, current = [], None
    for line in text.splitlines():
        m = re.match(r"^0x([0-9a-f]+):\$\w+: ", line)
        if m:
            if current and int(m.group(1), 16) in PROBE_OFFSETS:
                found.append(current)
        else:
            rule, path = line.split(" ", 1)
            current = (path, record_of_rule[rule])
    return found


def clamscan_findings(text):
    """clamscan --allmatch prints "PATH: r<N>o<OFFSET>.UNOFFICIAL FOUND" per
    signature, and may print one twice when it scans a file in more than one
    way; a signature names one record at one offset, so it counts once."""
    seen = set()
    found = []
    for line in text.splitlines():
        m = re.match(r"^(.*): r(\d+)o(\d+)(?:\.UNOFFICIAL)? FOUND$", line)
        if m and m.groups() not in seen:
            seen.add(m.groups())
            found.append((m.group(1), int(m.group(2))))
    return found


# ---------------------------------------------------------------- page cache

DROP_CACHES = "/proc/sys/vm/drop_caches"


def drop_page_cache():
    """Writes back what is dirty, then drops the page cache, the folder
    entries and the index nodes: the next run reads everything from the
    device."""
    os.sync()
    with open(DROP_CACHES, "w") as f:
        f.write("3\n")


def cached(path):
    """Whether the first byte of `path` is in the page cache: a read that
    may not wait for the device (RWF_NOWAIT) succeeds only then."""
    fd = os.open(path, os.O_RDONLY)
    try:
        os.preadv(fd, [bytearray(1)], 0, os.RWF_NOWAIT)
        return True
    except BlockingIOError:
        return False
    finally:
        os.close(fd)


def check_cache_drops(sample):
    """Stops the benchmark if dropping the page cache leaves a file that was
    just read in it (a container that ignores the write, say)."""
    with open(sample, "rb") as f:
        f.read(1)
    drop_page_cache()
    if cached(sample):
        sys.exit(f"bench: {DROP_CACHES} was written, but {sample} is still cached; "
                 "a cold run cannot be made here")


# ---------------------------------------------------------------- tools

class Tool:
    def __init__(self, name, cmd, parse, ok_status, ordered, expected, floor=None):
        self.name, self.cmd, self.parse = name, cmd, parse
        self.ok_status = ok_status
        self.ordered = ordered          # findings must come in scan order
        self.expected = expected
        self.floor = floor              # the floor tool this one is compared with
        self.walls, self.rss_kib, self.ratios = [], [], []

    def run(self, out_dir, cold=False):
        out_path = os.path.join(out_dir, self.name + ".out")
        time_path = os.path.join(out_dir, self.name + ".time")
        with open(out_path, "wb") as out:
            if cold:
                drop_page_cache()
            start = time.perf_counter()
            proc = subprocess.run(["/usr/bin/time", "-v", "-o", time_path] + self.cmd,
                                  stdout=out, stderr=subprocess.PIPE)
            wall = time.perf_counter() - start
        if proc.returncode not in self.ok_status:
            raise RuntimeError(f"{self.name} exited with {proc.returncode}: "
                               f"{proc.stderr.decode(errors='replace')[-2000:]}")
        with open(time_path) as f:
            rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", f.read()).group(1))
        with open(out_path, encoding="utf-8", errors="surrogateescape") as f:
            self.check(self.parse(f.read()))
        return wall, rss

    def check(self, found):
        same = (found == self.expected if self.ordered
                else collections.Counter(found) == collections.Counter(self.expected))
        if not same:
            missing = collections.Counter(self.expected) - collections.Counter(found)
            extra = collections.Counter(found) - collections.Counter(self.expected)
            raise RuntimeError(f"{self.name} reports other findings than expected: "
                               f"{len(found)} instead of {len(self.expected)}; "
                               f"missing {list(missing)[:5]}, extra {list(extra)[:5]}")


def build_tools(args, corpus, skipped):
    lst = os.path.join(corpus, "list.txt")
    base5 = os.path.join(corpus, "base5.vidb")
    base_big = os.path.join(corpus, f"base{BIG_BASE}.vidb")
    exp5 = read_expected(os.path.join(corpus, "expected5.tsv"))
    exp_big = read_expected(os.path.join(corpus, f"expected{BIG_BASE}.tsv"))

    floor5 = Tool("floor", [args.floor, base5, lst], floor_findings, (0, 1), True, exp5)
    floor_big = Tool(f"floor-{BIG_BASE}", [args.floor, base_big, lst], floor_findings, (0, 1),
                     True, exp_big)
    def scancli(name, binary, base, expected, floor):
        return Tool(name, [binary, "--json", "--base", base, "--list", lst], scancli_findings, (0, 1),
                    True, expected, floor)

    def floor_with(name, *options):
        return Tool(name, [args.floor, *options, base5, lst], floor_findings, (0, 1), True, exp5,
                    floor5)

    if args.cold:
        tools = [floor5, floor_with("floor-reopen", "--reopen-base"),
                 floor_with(f"floor-{IN_FLIGHT}", "--in-flight", str(IN_FLIGHT)),
                 scancli("scancli", args.scancli, base5, exp5, floor5)]
        if args.baseline_scancli:
            tools.append(scancli("scancli-before", args.baseline_scancli, base5, exp5, floor5))
        return tools, []

    tools = [
        floor5,
        # The faithful floor: the base opened again for every file, as the
        # scan does so that a base removed mid-scan is noticed.
        floor_with("floor-reopen", "--reopen-base"),
        scancli("scancli", args.scancli, base5, exp5, floor5),
        floor_big,
        scancli(f"scancli-{BIG_BASE}", args.scancli, base_big, exp_big, floor_big),
    ]
    if args.baseline_scancli:
        tools.append(scancli("scancli-before", args.baseline_scancli, base5, exp5, floor5))
    slow = []
    if args.fast_only:
        return tools, slow
    if shutil.which("yara"):
        rules = os.path.join(args.work, "base5.yar")
        with open(rules, "w") as f:
            subprocess.run([args.scancli, "--yara", "--base", base5], stdout=f, check=True)
        with open(rules) as f:
            text = f.read()
        record_of_rule = {m.group(1): int(m.group(2))
                          for m in re.finditer(r"rule (\w+)\n\{\n  meta:\n    record = (\d+)", text)}
        slow.append(Tool("yara", ["yara", "--threads=1", "--print-strings", "--scan-list", rules, lst],
                         lambda t: yara_findings(t, record_of_rule), (0,), False, exp5, floor5))
    else:
        skipped.append("yara")
    if shutil.which("clamscan"):
        ndb = os.path.join(args.work, "base5.ndb")
        write_ndb(base5, ndb)
        slow.append(Tool("clamscan", ["clamscan", "--no-summary", "--infected", "--allmatch",
                                      f"--database={ndb}", "--max-filesize=1000M",
                                      "--max-scansize=1000M", f"--file-list={lst}"],
                         clamscan_findings, (0, 1), False, exp5, floor5))
    else:
        skipped.append("clamscan")
    return tools, slow


# ---------------------------------------------------------------- report

def machine():
    cpu = "unknown"
    try:
        with open("/proc/cpuinfo") as f:
            cpu = re.search(r"model name\s*:\s*(.*)", f.read()).group(1)
    except (OSError, AttributeError):
        pass
    with open("/proc/meminfo") as f:
        mem_gib = int(re.search(r"MemTotal:\s*(\d+)", f.read()).group(1)) / 2**20
    versions = {}
    for tool, cmd in (("yara", ["yara", "--version"]), ("clamscan", ["clamscan", "--version"])):
        if shutil.which(tool):
            versions[tool] = subprocess.run(cmd, capture_output=True, text=True).stdout.strip()
    return {"cpu": cpu, "cores": os.cpu_count(), "memory_gib": round(mem_gib, 1),
            "kernel": platform.release(), "tools": versions}


def summarise(tools, files):
    rows = []
    for t in tools:
        wall = statistics.median(t.walls)
        rows.append({
            "tool": t.name, "runs": len(t.walls), "wall_s": wall, "files_per_s": files / wall,
            "us_per_file": wall / files * 1e6, "peak_rss_mib": max(t.rss_kib) / 1024,
            "ratio_to_floor": statistics.median(t.ratios) if t.ratios else 1.0,
        })
    return rows


def print_table(rows):
    print(f"{'tool':<16}{'runs':>5}{'wall s':>10}{'files/s':>12}{'us/file':>10}"
          f"{'peak MiB':>10}{'x floor':>9}")
    for r in rows:
        print(f"{r['tool']:<16}{r['runs']:>5}{r['wall_s']:>10.3f}{r['files_per_s']:>12.0f}"
              f"{r['us_per_file']:>10.2f}{r['peak_rss_mib']:>10.1f}{r['ratio_to_floor']:>9.2f}")


def plot(rows, png):
    if not shutil.which("gnuplot"):
        print("plot: gnuplot is not installed, no plot written")
        return
    data = png + ".dat"
    with open(data, "w") as f:
        for r in rows:
            f.write(f"\"{r['tool']}\" {r['files_per_s']:.1f}\n")
    script = f"""
set terminal pngcairo size 900,500 font ",11"
set output "{png}"
set title "Files per second, hot cache, one thread (higher is better)"
set style fill solid 0.8
set boxwidth 0.6
set logscale y
set yrange [1:*]
set grid ytics
set ylabel "files per second (log scale)"
unset key
plot "{data}" using 0:2:xtic(1) with boxes lc rgb "#4472c4", \\
     "" using 0:2:(sprintf("%.0f", $2)) with labels offset 0,1
"""
    subprocess.run(["gnuplot"], input=script, text=True, check=True)
    os.remove(data)
    print(f"plot: {png}")


# ---------------------------------------------------------------- main

def same_round_ratio(rounds, numerator, denominator):
    """The median, lowest and highest of numerator's time divided by
    denominator's over the rounds that ran both, or None."""
    ratios = [w[numerator] / w[denominator] for w in rounds if numerator in w and denominator in w]
    if not ratios:
        return None
    return statistics.median(ratios), min(ratios), max(ratios)


def pair_targets(args, tools):
    """(numerator, denominator, target or None) for the same-round ratios
    this mode reports beside the table. A positive target is the most the
    ratio may be; a negative one, the least (-40: at least 40)."""
    names = {t.name for t in tools}
    pairs = []
    if args.cold:
        pairs += [("scancli", f"floor-{IN_FLIGHT}", 1.3), ("scancli", "floor", None),
                  ("scancli", "floor-reopen", None), ("floor", f"floor-{IN_FLIGHT}", None)]
    else:
        pairs.append(("scancli", "floor-reopen", 1.1))
        if "yara" in names:
            pairs.append(("yara", "scancli", -40))
    if "scancli-before" in names:
        pairs.append(("scancli", "scancli-before", None if args.cold else 1.05))
    return pairs


def main():
    args = parse_args()
    os.makedirs(args.work, exist_ok=True)
    corpus = make_corpus(args)
    skipped = []
    fast, slow = build_tools(args, corpus, skipped)
    for name in skipped:
        if not args.smoke:
            sys.exit(f"{name} is not installed (bench/run.sh installs it)")
        print(f"{name}: not installed, skipped")
    with open(os.path.join(corpus, "list.txt")) as f:
        files = sum(1 for _ in f)
        f.seek(0)
        first_file = f.readline().rstrip("\n")
    out_dir = os.path.join(args.work, "out")
    os.makedirs(out_dir, exist_ok=True)
    if args.cold:
        check_cache_drops(first_file)
        print("cold: the page cache is dropped before every run")

    # Warm-up: fills the page cache (unless every run starts cold) and checks
    # every tool once.
    for tool in fast + slow:
        tool.run(out_dir, args.cold)
    print(f"warm-up done: all {len(fast + slow)} tools report the expected findings")

    rounds = []
    for rnd in range(args.rounds):
        group = fast + (slow if rnd < args.slow_rounds else [])
        shift = rnd % len(group)
        walls = {}
        for tool in group[shift:] + group[:shift]:
            wall, rss = tool.run(out_dir, args.cold)
            tool.walls.append(wall)
            tool.rss_kib.append(rss)
            walls[tool.name] = wall
        for tool in group:
            if tool.floor:
                tool.ratios.append(walls[tool.name] / walls[tool.floor.name])
        rounds.append(walls)
        print(f"round {rnd + 1}/{args.rounds}: " +
              ", ".join(f"{n} {w:.3f}s" for n, w in walls.items()), flush=True)

    tools = fast + slow
    rows = summarise(tools, files)
    print(f"\n{files} files; expected findings: {len(fast[0].expected)}; "
          f"{'cold' if args.cold else 'warm'} page cache; machine: {machine()['cpu']}")
    print_table(rows)

    targets = []
    ratios = {}
    print("\nsame-round ratios (median, min-max):")
    for numerator, denominator, target in pair_targets(args, tools):
        median, low, high = same_round_ratio(rounds, numerator, denominator)
        ratios[f"{numerator}/{denominator}"] = {"median": median, "min": low, "max": high}
        print(f"  {numerator} / {denominator}: x{median:.2f} ({low:.2f}-{high:.2f})")
        if target is not None and target > 0:
            targets.append((f"{'cold' if args.cold else 'warm'}: {numerator} within {target}x of "
                            f"{denominator}", median <= target, f"x{median:.2f}"))
        elif target is not None:
            targets.append((f"{'cold' if args.cold else 'warm'}: {numerator} at least {-target}x "
                            f"{denominator}", median >= -target, f"x{median:.2f}"))
    per_file = None
    if not args.cold:
        scancli5 = next(t for t in tools if t.name == "scancli")
        scancli_big = next(t for t in tools if t.name == f"scancli-{BIG_BASE}")
        per_file = statistics.median(b / a for a, b in zip(scancli5.walls, scancli_big.walls))
        print(f"\nscancli per-file cost, {BIG_BASE} records vs 5: x{per_file:.2f} "
              f"({statistics.median(scancli_big.walls) / files * 1e6:.2f} vs "
              f"{statistics.median(scancli5.walls) / files * 1e6:.2f} us per file)")
        # Against the floor that keeps its base open the scan is set no
        # target: a scan reopens the base for every file, so its floor is
        # floor-reopen, whose target is above.
        peak = max(r["peak_rss_mib"] for r in rows if r["tool"] == "scancli" or
                   r["tool"] == f"scancli-{BIG_BASE}")
        targets += [(f"per-file cost with {BIG_BASE} records within 1.5x of 5", per_file <= 1.5,
                     f"x{per_file:.2f}"),
                    ("scancli peak memory under 16 MiB", peak < 16, f"{peak:.1f} MiB")]
    for text, met, figure in targets:
        print(f"target: {text}: {'met' if met else 'NOT met'} ({figure})")

    if args.results:
        with open(args.results, "w") as f:
            json.dump({"files": files, "rounds": args.rounds, "slow_rounds": args.slow_rounds,
                       "cold": args.cold, "machine": machine(), "tools": rows,
                       "same_round_ratios": ratios, "per_file_cost_ratio": per_file,
                       "skipped": skipped}, f, indent=2)
    if args.plot and not args.cold:
        plot(rows, args.plot)


if __name__ == "__main__":
    try:
        main()
    except (RuntimeError, subprocess.CalledProcessError) as e:
        sys.exit(f"bench: {e}")
