#!/usr/bin/python3
"""Draws a balance report from `lapmon --autoplay --report REPORT.json`: coins and line progress
over simulated time. Usage: scripts/plot_report.py REPORT.json [OUT.png] (default: beside it)."""
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit("usage: plot_report.py REPORT.json [OUT.png]")
    try:
        with open(argv[1], encoding="utf-8") as f:
            report = json.load(f)
        rows = report["samples"]["rows"]
    except (OSError, ValueError, KeyError, TypeError) as e:
        sys.exit(f"plot_report.py: cannot read {argv[1]}: {e}")
    out = argv[2] if len(argv) == 3 else os.path.splitext(argv[1])[0] + ".png"
    minutes = [row[0] / 60 for row in rows]
    fig, coins_axis = plt.subplots(figsize=(10, 5))
    coins_axis.plot(minutes, [row[1] for row in rows], color="tab:orange", label="coins")
    coins_axis.set_xlabel("simulated minutes")
    coins_axis.set_ylabel("coins", color="tab:orange")
    line_axis = coins_axis.twinx()
    line_axis.plot(minutes, [row[2] for row in rows], color="tab:blue", label="lines completed")
    line_axis.set_ylabel("lines (completed + stage share)", color="tab:blue")
    line_axis.set_ylim(0, 4.2)
    for line in report.get("lines", []):
        end = (line["started"] + line["seconds"]) / 60
        line_axis.axvline(end, color="tab:blue", alpha=0.3, linestyle="--")
    fig.suptitle(f"{report['scene']}, seed {report['seed']}: {report['linesCompleted']} of 4 lines "
                 f"in {report['simulatedSeconds'] / 60:.1f} simulated minutes")
    fig.tight_layout()
    fig.savefig(out, dpi=100)
    print(out)


if __name__ == "__main__":
    main(sys.argv)
