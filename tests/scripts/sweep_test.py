"""The balance sweep on a local Dask cluster of two workers, with short games of the real binary."""
import csv
import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SWEEP = os.path.join(ROOT, "scripts", "sweep.py")
LAPMON = os.environ.get("LAPMON_BINARY", os.path.join(ROOT, "build", "release", "lapmon"))


def sweep(*args, lapmon=LAPMON):
    return subprocess.run([sys.executable, SWEEP, *args, "--workers", "2", "--lapmon", lapmon],
                          capture_output=True, text=True, timeout=600)


class Sweep(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="sweep-test-")
        self.out = os.path.join(self.dir.name, "out")

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, data):
        path = os.path.join(self.dir.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(data if isinstance(data, str) else json.dumps(data))
        return path

    def summary(self):
        with open(os.path.join(self.out, "summary.json"), encoding="utf-8") as f:
            return json.load(f)

    def test_each_variant_plays_its_games_with_its_overrides_and_a_second_run_plays_none(self):
        variants = self.write("variants.json", {"cheaper start": {"economy.startPrice": 135}})
        run = sweep(variants, "--seeds", "1-4", "--scenes", "starter1", "--hours", "0.03", "--out", self.out)
        self.assertEqual(run.returncode, 0, run.stderr)
        summary = self.summary()
        self.assertEqual(list(summary), ["baseline", "cheaper start"])
        for name in summary:
            self.assertEqual((summary[name]["games"], summary[name]["planned"], summary[name]["failed"]), (4, 4, 0))
        self.assertEqual(summary["baseline"]["priceAtStart"], [150])
        self.assertEqual(summary["cheaper start"]["priceAtStart"], [135])
        with open(os.path.join(self.out, "games.csv"), encoding="utf-8") as f:
            rows = list(csv.DictReader(f))
        self.assertEqual(sorted((r["variant"], r["seed"], r["status"]) for r in rows),
                         sorted((v, str(s), "played") for v in ("baseline", "cheaper start") for s in range(1, 5)))
        self.assertIn("cheaper start (against baseline)", run.stdout)
        self.assertTrue(os.path.getsize(os.path.join(self.out, "line_times.png")) > 0)

        again = sweep(variants, "--seeds", "1-5", "--scenes", "starter1", "--hours", "0.03", "--out", self.out)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertIn("8 of 10 games already played", again.stderr)
        self.assertEqual(self.summary()["cheaper start"]["games"], 5)

    def test_a_game_that_fails_is_tried_again_once_and_then_listed(self):
        attempts = os.path.join(self.dir.name, "attempts")
        failing = self.write("lapmon.sh", f"""#!/bin/sh
case " $* " in *" --seed 2 "*) echo try >> {attempts}; echo "lapmon: boom" >&2; exit 1;; esac
exec {LAPMON} "$@"
""")
        os.chmod(failing, 0o755)
        variants = self.write("variants.json", {"baseline": {}})
        run = sweep(variants, "--seeds", "1-2", "--scenes", "starter1", "--hours", "0.02", "--out", self.out,
                    lapmon=failing)
        self.assertEqual(run.returncode, 1, run.stderr)
        with open(attempts, encoding="utf-8") as f:
            self.assertEqual(len(f.read().split()), 2)
        self.assertIn("baseline starter1 seed 2: ", run.stdout)
        self.assertEqual((self.summary()["baseline"]["games"], self.summary()["baseline"]["failed"]), (1, 1))
        with open(os.path.join(self.out, "games.csv"), encoding="utf-8") as f:
            statuses = {r["seed"]: r["status"] for r in csv.DictReader(f)}
        self.assertEqual(statuses, {"1": "played", "2": "failed"})

    def test_a_variant_the_game_would_refuse_stops_the_sweep_before_any_game(self):
        cases = {
            "unknown key": ({"x": {"economy.startPrise": 135}}, "economy.startPrise is not a tuning key"),
            "out of range": ({"x": {"economy.startPrice": -5}}, "tuning.json: economy.startPrice"),
            "wrong kind": ({"x": {"economy.startPrice": "cheap"}}, "takes a value like 150"),
            "unknown option value": ({"x": {"--ads": "sometimes"}}, "--ads takes ready"),
            "option a variant may not set": ({"x": {"--save": "/tmp/x"}}, "--save is not an option"),
        }
        for name, (variants, said) in cases.items():
            with self.subTest(name):
                run = sweep(self.write("bad.json", variants), "--seeds", "1", "--out", self.out)
                self.assertEqual(run.returncode, 2)
                self.assertEqual(len(run.stderr.strip().splitlines()), 1, run.stderr)
                self.assertIn(said, run.stderr)
                self.assertFalse(os.path.exists(os.path.join(self.out, "games")))


if __name__ == "__main__":
    unittest.main()
