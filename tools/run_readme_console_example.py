#!/usr/bin/env python3
"""Runs the README's console example, as written, against the binary given: it must win."""
import pathlib, re, subprocess, sys

root, binary = pathlib.Path(sys.argv[1]), sys.argv[2]
example = re.search(r"```python\n(.*?)```", (root / "README.md").read_text(), re.S).group(1)
example = example.replace('"build/release/lapmon"', repr(binary))
played = subprocess.run([sys.executable, "-c", example], cwd=root, capture_output=True, text=True, timeout=100)
print(played.stdout, played.stderr, sep="")
sys.exit(0 if played.returncode == 0 and played.stdout.strip().endswith("winner: player") else 1)
