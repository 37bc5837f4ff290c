#!/usr/bin/python3
"""Balance sweeps: plays many bot games of each tuning variant on a Dask cluster and compares them.

Usage: scripts/sweep.py VARIANTS.json [--seeds 1-2000] [--scenes starter1,starter2,starter3]
       [--hours H] [--scheduler tcp://HOST:8786] [--workers N] [--out DIR] [--lapmon PATH]
       [--timeout SECONDS]

VARIANTS.json maps a variant's name to its overrides: dotted keys of content/tuning.json
("economy.startPrice": 135) and the game's options ("--ads": "never"). A variant named "baseline"
is the one the others are compared with; without one, the shipped content plays as "baseline".
Each game runs `lapmon --autoplay --memory --report` on the variant's content; its report is kept
under OUT/games, so a sweep started again with the same --out plays only the games not yet done.
"""
import argparse
import csv
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_LAPMON = os.path.join(ROOT, "build", "release", "lapmon")
CONTENT = os.path.join(ROOT, "content")
BASELINE = "baseline"
# Options a variant may give: the ones that change how a game plays, not where it is kept.
VARIANT_OPTIONS = {"--ads"}


class SweepError(Exception):
    """A fault in what the sweep was asked: said in one line, status 2."""


# ---- the command line and the variants ------------------------------------------------------

def parse_seeds(text):
    seeds = []
    for part in text.split(","):
        m = re.fullmatch(r"\s*(\d+)\s*(?:-\s*(\d+)\s*)?", part)
        if not m:
            raise SweepError(f"--seeds takes ranges such as 1-2000 or 1,5,9, not {text!r}")
        first, last = int(m.group(1)), int(m.group(2) or m.group(1))
        if last < first:
            raise SweepError(f"--seeds range {part.strip()!r} runs backwards")
        seeds.extend(range(first, last + 1))
    return sorted(set(seeds))


def parse_args(argv):
    p = argparse.ArgumentParser(prog="sweep.py", description=__doc__.split("\n")[0])
    p.add_argument("variants", help="JSON file: variant name -> overrides")
    p.add_argument("--seeds", default="1-2000")
    p.add_argument("--scenes", default="starter1,starter2,starter3")
    p.add_argument("--hours", type=float, help="simulated hours per game (the bot's own limit without it)")
    p.add_argument("--scheduler", help="address of a running Dask scheduler (default: a cluster on this machine)")
    p.add_argument("--workers", type=int, default=os.cpu_count(), help="workers of the local cluster")
    p.add_argument("--out", default=os.path.join(ROOT, "out", "sweep"))
    p.add_argument("--lapmon", default=DEFAULT_LAPMON, help="the game binary, at this path on every worker")
    p.add_argument("--timeout", type=float, default=900, help="wall seconds a game may take before it counts as failed")
    args = p.parse_args(argv)
    args.seeds = parse_seeds(args.seeds)
    args.scenes = [s for s in args.scenes.split(",") if s]
    if not args.scenes:
        raise SweepError("--scenes names no scene")
    if args.hours is not None and not (0 < args.hours <= 1000):
        raise SweepError(f"--hours takes a number above 0 and at most 1000, not {args.hours}")
    if args.workers < 1:
        raise SweepError("--workers takes at least 1")
    return args


def load_variants(path):
    try:
        with open(path, encoding="utf-8") as f:
            variants = json.load(f)
    except (OSError, ValueError) as e:
        raise SweepError(f"cannot read the variants {path}: {e}") from None
    if not isinstance(variants, dict) or not variants:
        raise SweepError(f"{path}: the variants are a JSON object of names to overrides")
    for name, overrides in variants.items():
        if not isinstance(overrides, dict):
            raise SweepError(f"{path}: variant {name!r} is not an object of overrides")
    variants.setdefault(BASELINE, {})
    # The baseline first: every table compares with it.
    return {BASELINE: variants[BASELINE], **{k: v for k, v in variants.items() if k != BASELINE}}


def read_content(folder):
    """Every file of a content folder, by its path inside it."""
    files = {}
    for dirpath, _, names in os.walk(folder):
        for name in names:
            full = os.path.join(dirpath, name)
            with open(full, "rb") as f:
                files[os.path.relpath(full, folder)] = f.read()
    return files


def same_kind(a, b):
    number = (int, float)
    if isinstance(a, bool) or isinstance(b, bool):
        return isinstance(a, bool) and isinstance(b, bool)
    if isinstance(a, number) and isinstance(b, number):
        return True
    return type(a) is type(b)


def apply_tuning(tuning, key, value, variant):
    node = tuning
    parts = key.split(".")
    for i, part in enumerate(parts):
        if not isinstance(node, dict) or part not in node:
            known = ", ".join(sorted(node)) if isinstance(node, dict) else "nothing"
            where = ".".join(parts[:i]) or "tuning.json"
            raise SweepError(f"variant {variant!r}: {key} is not a tuning key ({where} has {known})")
        if i == len(parts) - 1:
            if not same_kind(node[part], value):
                raise SweepError(f"variant {variant!r}: {key} takes a value like {json.dumps(node[part])}, "
                                 f"not {json.dumps(value)}")
            node[part] = value
        else:
            node = node[part]


def variant_files(base_files, name, overrides):
    """The variant's content (files by path) and its options as command-line words."""
    tuning = json.loads(base_files["tuning.json"])
    options = []
    for key, value in overrides.items():
        if key.startswith("--"):
            if key not in VARIANT_OPTIONS:
                raise SweepError(f"variant {name!r}: {key} is not an option a variant may set "
                                 f"({', '.join(sorted(VARIANT_OPTIONS))})")
            options += [key, str(value)]
        else:
            apply_tuning(tuning, key, value, name)
    files = dict(base_files)
    files["tuning.json"] = (json.dumps(tuning, indent=2) + "\n").encode()
    return files, options


def write_content(files, folder):
    for rel, data in files.items():
        path = os.path.join(folder, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def check_variant(lapmon, name, files, options):
    """The content loader and the option reader judge the variant before any game runs."""
    with tempfile.TemporaryDirectory(prefix="lapmon-variant-") as folder:
        write_content(files, folder)
        run = subprocess.run([lapmon, "--headless", "--memory", *options, "--script", "-"], input="",
                             capture_output=True, text=True, env={**os.environ, "LAPMON_CONTENT": folder},
                             timeout=60)
    if run.returncode != 0:
        said = (run.stderr.strip() or run.stdout.strip()).replace(folder + os.sep, "").splitlines()
        raise SweepError(f"variant {name!r}: {said[0] if said else f'lapmon exited with {run.returncode}'}")


# ---- one game, on a worker ------------------------------------------------------------------

def play_game(lapmon, files, options, scene, seed, hours, timeout):
    """Plays one bot game and returns its balance report. Runs on a worker."""
    with tempfile.TemporaryDirectory(prefix="lapmon-game-") as folder:
        content = os.path.join(folder, "content")
        write_content(files, content)
        report = os.path.join(folder, "report.json")
        command = [lapmon, "--autoplay", "--memory", "--seed", str(seed), "--scene", scene, "--report", report, *options]
        if hours is not None:
            command += ["--hours", str(hours)]
        run = subprocess.run(command, capture_output=True, text=True, timeout=timeout,
                             env={**os.environ, "LAPMON_CONTENT": content})
        if run.returncode != 0 or not os.path.exists(report):
            tail = run.stderr.strip().splitlines()[-1:] or [f"status {run.returncode}"]
            raise RuntimeError(f"{scene} seed {seed}: lapmon exited with {run.returncode}: {tail[0]}")
        with open(report, encoding="utf-8") as f:
            return json.load(f)


# ---- the sweep --------------------------------------------------------------------------------

def slug(name):
    return re.sub(r"[^A-Za-z0-9]+", "-", name).strip("-").lower() or "variant"


def report_path(out, variant, scene, seed):
    return os.path.join(out, "games", slug(variant), f"{scene}-{seed}.json")


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = path + ".part"
    with open(temporary, "w", encoding="utf-8") as f:
        json.dump(data, f)
    os.replace(temporary, path)


def load_done(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


class Progress:
    def __init__(self, total, already):
        self.total, self.done, self.started = total, already, time.monotonic()
        self.played = 0
        self.tty = sys.stderr.isatty()
        self.last = 0.0

    def step(self, failed=False):
        self.done += 1
        self.played += 1
        now = time.monotonic()
        if not self.tty and now - self.last < 5 and self.done < self.total:
            return
        self.last = now
        rate = self.played / max(now - self.started, 1e-9)
        left = (self.total - self.done) / rate if rate > 0 else math.inf
        width = 30
        filled = int(width * self.done / max(self.total, 1))
        bar = "#" * filled + "-" * (width - filled)
        line = (f"[{bar}] {self.done}/{self.total} games, {rate:.2f} games/s, "
                f"{format_seconds(left)} left{' (a game failed)' if failed else ''}")
        print(("\r" + line) if self.tty else line, end="" if self.tty else "\n", file=sys.stderr, flush=True)

    def close(self):
        if self.tty:
            print(file=sys.stderr)


def format_seconds(seconds):
    if not math.isfinite(seconds):
        return "?"
    seconds = int(seconds)
    return f"{seconds // 3600}:{seconds // 60 % 60:02d}:{seconds % 60:02d}"


def start_client(args):
    from dask.distributed import Client, LocalCluster

    if args.scheduler:
        return Client(args.scheduler), None
    cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                           dashboard_address=None, silence_logs=40)
    return Client(cluster), cluster


def run_sweep(args, variants):
    base = read_content(CONTENT)
    prepared = {}
    for name, overrides in variants.items():
        files, options = variant_files(base, name, overrides)
        check_variant(args.lapmon, name, files, options)
        prepared[name] = (files, options)

    games = [(v, scene, seed) for v in variants for scene in args.scenes for seed in args.seeds]
    results, todo = {}, []
    for game in games:
        done = load_done(report_path(args.out, *game))
        if done is not None:
            results[game] = done
        else:
            todo.append(game)
    if results:
        print(f"{len(results)} of {len(games)} games already played in {args.out}", file=sys.stderr)

    failures = []
    if todo:
        from dask.distributed import as_completed

        client, cluster = start_client(args)
        try:
            # Each variant's content goes to the workers once, not with every game.
            shipped = {name: client.scatter([files], broadcast=True)[0] for name, (files, _) in prepared.items()}
            futures = {}
            for variant, scene, seed in todo:
                future = client.submit(play_game, args.lapmon, shipped[variant], prepared[variant][1], scene, seed,
                                       args.hours, args.timeout, retries=1, pure=False)
                futures[future] = (variant, scene, seed)
            progress = Progress(len(games), len(results))
            for future in as_completed(futures):
                game = futures[future]
                try:
                    report = future.result()
                    write_json(report_path(args.out, *game), report)
                    results[game] = report
                    progress.step()
                except Exception as e:  # a game that failed twice is listed, never dropped
                    failures.append((game, str(e).splitlines()[0] if str(e) else type(e).__name__))
                    progress.step(failed=True)
            progress.close()
        finally:
            client.close()
            if cluster is not None:
                cluster.close()
    return games, results, failures


# ---- tables, CSV and the plot ------------------------------------------------------------------

def percentile(values, q):
    if not values:
        return None
    values = sorted(values)
    at = (len(values) - 1) * q
    low, high = math.floor(at), math.ceil(at)
    return values[low] + (values[high] - values[low]) * (at - low)


def line_minutes(report):
    return [line["seconds"] / 60 for line in report.get("lines", []) if not line.get("skipped")]


def battles_lost(report):
    return sum(count for kind, count in report.get("battles", {}).items() if kind.endswith("Lost"))


def summarise(variant, reports, planned, failed):
    lines = [m for r in reports for m in line_minutes(r)]
    n = max(len(reports), 1)

    def mean_of(section):
        keys = sorted({k for r in reports for k in r.get(section, {})})
        return {k: sum(r.get(section, {}).get(k, 0) for r in reports) / n for k in keys}

    return {
        "variant": variant,
        "games": len(reports),
        "planned": planned,
        "failed": failed,
        "reachedEnd": sum(1 for r in reports if r.get("reachedEnd")),
        "lineMinutes": {"p10": percentile(lines, 0.1), "median": percentile(lines, 0.5), "p90": percentile(lines, 0.9),
                        "count": len(lines)},
        "advertsPerGame": mean_of("advertsByPurpose"),
        "coinsBySource": mean_of("coinsBySource"),
        "battlesLost": sum(battles_lost(r) for r in reports) / n,
        "priceAtStart": sorted({r.get("priceAtStart") for r in reports if r.get("priceAtStart") is not None}),
    }


def number(value, digits=1):
    if value is None:
        return "-"
    return f"{value:,.{digits}f}"


def against(value, base, digits=1):
    if value is None:
        return "-"
    text = number(value, digits)
    if base not in (None, 0) and value != base:
        text += f" ({(value - base) / base:+.0%})"
    return text


def table(summary, baseline):
    rows = [("games played", f"{summary['games']} of {summary['planned']}"
             + (f", {summary['failed']} failed" if summary["failed"] else "")),
            ("games that reached the end", str(summary["reachedEnd"])),
            ("price at start", ", ".join(str(p) for p in summary["priceAtStart"]) or "-")]
    for q in ("p10", "median", "p90"):
        rows.append((f"line minutes {q}", against(summary["lineMinutes"][q], baseline["lineMinutes"][q])))
    for section, label in (("advertsPerGame", "adverts per game"), ("coinsBySource", "coins per game")):
        keys = sorted(set(summary[section]) | set(baseline[section]))
        for k in keys:
            rows.append((f"{label}: {k}", against(summary[section].get(k, 0), baseline[section].get(k, 0))))
    rows.append(("battles lost per game", against(summary["battlesLost"], baseline["battlesLost"], 2)))
    width = max(len(label) for label, _ in rows)
    title = f"{summary['variant']}" + ("" if summary is baseline else f" (against {baseline['variant']})")
    return "\n".join([title, "-" * len(title)] + [f"  {label:<{width}}  {value}" for label, value in rows])


CSV_FIELDS = ["variant", "scene", "seed", "status", "reachedEnd", "linesCompleted", "simulatedSeconds", "wallSeconds",
              "priceAtStart", "line1Minutes", "line2Minutes", "line3Minutes", "line4Minutes", "battlesLost"]


def write_csv(path, games, results, failures):
    failed = dict(failures)
    purposes = sorted({k for r in results.values() for k in r.get("advertsByPurpose", {})})
    sources = sorted({k for r in results.values() for k in r.get("coinsBySource", {})})
    fields = CSV_FIELDS + [f"adverts.{p}" for p in purposes] + [f"coins.{s}" for s in sources] + ["error"]
    with open(path, "w", newline="", encoding="utf-8") as f:
        writer = csv.DictWriter(f, fieldnames=fields)
        writer.writeheader()
        for game in games:
            variant, scene, seed = game
            row = {"variant": variant, "scene": scene, "seed": seed}
            report = results.get(game)
            if report is None:
                row.update(status="failed" if game in failed else "not played", error=failed.get(game, ""))
            else:
                minutes = line_minutes(report)
                row.update(status="played", reachedEnd=report.get("reachedEnd"),
                           linesCompleted=report.get("linesCompleted"),
                           simulatedSeconds=round(report.get("simulatedSeconds", 0), 2),
                           wallSeconds=round(report.get("wallSeconds", 0), 3), priceAtStart=report.get("priceAtStart"),
                           battlesLost=battles_lost(report))
                for i, m in enumerate(minutes[:4]):
                    row[f"line{i + 1}Minutes"] = round(m, 2)
                row.update({f"adverts.{p}": report.get("advertsByPurpose", {}).get(p, 0) for p in purposes})
                row.update({f"coins.{s}": report.get("coinsBySource", {}).get(s, 0) for s in sources})
            writer.writerow(row)


def plot(path, variants, results):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    data = [[m for (v, _, _), r in results.items() if v == variant for m in line_minutes(r)] for variant in variants]
    fig, axis = plt.subplots(figsize=(max(6, 2.2 * len(variants)), 5))
    shown = [(name, values) for name, values in zip(variants, data) if values]
    if shown:
        axis.violinplot([values for _, values in shown], showmedians=True)
        axis.set_xticks(range(1, len(shown) + 1), [name for name, _ in shown])
    else:
        axis.text(0.5, 0.5, "no line was completed", ha="center", va="center", transform=axis.transAxes)
    axis.set_ylabel("minutes per line (simulated)")
    axis.set_title("Line times by variant")
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def main(argv):
    try:
        args = parse_args(argv)
        variants = load_variants(args.variants)
        if not os.access(args.lapmon, os.X_OK):
            raise SweepError(f"no game binary at {args.lapmon} (build it: cmake --build --preset release)")
        started = time.monotonic()
        games, results, failures = run_sweep(args, variants)
    except SweepError as e:
        print(f"sweep.py: {e}", file=sys.stderr)
        return 2
    wall = time.monotonic() - started
    os.makedirs(args.out, exist_ok=True)
    summaries = {}
    for variant in variants:
        reports = [r for (v, _, _), r in results.items() if v == variant]
        planned = sum(1 for g in games if g[0] == variant)
        failed = sum(1 for (g, _) in failures if g[0] == variant)
        summaries[variant] = summarise(variant, reports, planned, failed)
    baseline = summaries[BASELINE]
    text = "\n\n".join(table(summaries[v], baseline) for v in variants)
    if failures:
        text += "\n\nGames that failed twice:\n" + "\n".join(f"  {v} {s} seed {n}: {why}" for (v, s, n), why in failures)
    played = len(results)
    text += f"\n\n{played} of {len(games)} games in {format_seconds(wall)} wall"
    print(text)
    with open(os.path.join(args.out, "summary.txt"), "w", encoding="utf-8") as f:
        f.write(text + "\n")
    write_json(os.path.join(args.out, "summary.json"), summaries)
    write_csv(os.path.join(args.out, "games.csv"), games, results, failures)
    plot(os.path.join(args.out, "line_times.png"), list(variants), results)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
