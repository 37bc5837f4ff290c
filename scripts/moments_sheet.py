#!/usr/bin/python3
"""The two halves of scripts/moments.sh around the game's runs.

  moments_sheet.py split MOMENTS WORK [LANGUAGE]
                                          writes each moment's files into WORK and prints its jobs;
                                          LANGUAGE (EN, FR, DE) is stored for every moment
  moments_sheet.py compose WORK OUT       lays each size's shots out as OUT/moments-WxH.png
"""
import json
import os
import shutil
import sys

from PIL import Image, ImageDraw, ImageFont

SIZES = [(540, 960), (1080, 1920)]
COLUMNS = 6
CELL_WIDTH = 540  # every shot is scaled to this width on the sheet
LABEL_HEIGHT = 56
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def parse(path):
    """The moments of the list: a "== NAME" line opens one; "args:" and "prefs:" lines give its
    command-line options and stored values, a "tuning:" line values that replace those of
    content/tuning.json (an object per section); every other line is a line of its script."""
    moments = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("== "):
                moments.append({"name": line[3:].strip(), "args": "", "prefs": "", "tuning": None, "script": []})
            elif not moments:
                sys.exit(f"{path}:{number}: a moment starts with '== NAME'")
            elif line.startswith("args:"):
                moments[-1]["args"] = line[5:].strip()
            elif line.startswith("tuning:"):
                try:
                    moments[-1]["tuning"] = json.loads(line[7:])
                except ValueError as e:
                    sys.exit(f"{path}:{number}: tuning is not JSON ({e})")
            elif line.startswith("prefs:"):
                prefs = line[6:].strip()
                try:
                    json.loads(prefs)
                except ValueError as e:
                    sys.exit(f"{path}:{number}: prefs are not JSON ({e})")
                moments[-1]["prefs"] = prefs
            else:
                moments[-1]["script"].append(line)
    names = [m["name"] for m in moments]
    for name in names:
        if names.count(name) > 1:
            sys.exit(f"{path}: two moments are named {name!r}")
    return moments


def edited_content(moment, folder):
    """A copy of content/ with the moment's tuning values in place."""
    shutil.copytree("content", folder)
    tuning_path = os.path.join(folder, "tuning.json")
    with open(tuning_path, encoding="utf-8") as f:
        tuning = json.load(f)
    for section, values in moment["tuning"].items():
        tuning.setdefault(section, {}).update(values)
    with open(tuning_path, "w", encoding="utf-8") as f:
        json.dump(tuning, f, indent=2)


def split(path, work, language=None):
    for i, moment in enumerate(parse(path)):
        if language:
            prefs = json.loads(moment["prefs"] or "{}")
            prefs["qn_language"] = language
            moment["prefs"] = json.dumps(prefs)
        stem = os.path.join(work, f"{i:02d}")
        if moment["tuning"]:
            edited_content(moment, stem + ".content")
        for suffix, text in (("name", moment["name"]), ("args", moment["args"]), ("prefs", moment["prefs"]),
                             ("script", "\n".join(moment["script"]) + "\n")):
            with open(f"{stem}.{suffix}", "w", encoding="utf-8") as f:
                f.write(text)
        for width, height in SIZES:
            print(width, height, f"{i:02d}")


def cell(shot, error, height):
    if os.path.exists(shot):
        image = Image.open(shot).convert("RGB")
        return image.resize((CELL_WIDTH, round(image.height * CELL_WIDTH / image.width)), Image.LANCZOS)
    image = Image.new("RGB", (CELL_WIDTH, height), (90, 20, 30))
    text = open(error, encoding="utf-8").read().strip() if os.path.exists(error) else "no shot"
    draw = ImageDraw.Draw(image)
    font = ImageFont.truetype(FONT, 22)
    words, line, y = text.split(), "", 40
    for word in words + [""]:
        if word and draw.textlength(line + " " + word, font=font) < CELL_WIDTH - 40:
            line = (line + " " + word).strip()
            continue
        draw.text((20, y), line, font=font, fill=(255, 255, 255))
        line, y = word, y + 30
    return image


def compose(work, out):
    stems = sorted(f[:-5] for f in os.listdir(work) if f.endswith(".name"))
    font = ImageFont.truetype(FONT, 30)
    failed = []
    for width, height in SIZES:
        folder = os.path.join(out, f"{width}x{height}")
        cell_height = round(height * CELL_WIDTH / width)
        rows = (len(stems) + COLUMNS - 1) // COLUMNS
        sheet = Image.new("RGB", (COLUMNS * CELL_WIDTH, rows * (cell_height + LABEL_HEIGHT)), (24, 26, 36))
        draw = ImageDraw.Draw(sheet)
        for n, stem in enumerate(stems):
            name = open(os.path.join(work, stem + ".name"), encoding="utf-8").read()
            shot, error = os.path.join(folder, stem + ".png"), os.path.join(folder, stem + ".err")
            if not os.path.exists(shot):
                failed.append(f"{name} at {width}x{height}")
            x, y = (n % COLUMNS) * CELL_WIDTH, (n // COLUMNS) * (cell_height + LABEL_HEIGHT)
            sheet.paste(cell(shot, error, cell_height), (x, y))
            label = f"{stem} {name}"
            draw.text((x + CELL_WIDTH / 2, y + cell_height + LABEL_HEIGHT / 2), label, font=font,
                      fill=(255, 255, 255), anchor="mm")
        path = os.path.join(out, f"moments-{width}x{height}.png")
        sheet.save(path, optimize=True)
        print(path)
    for what in failed:
        print(f"moments: {what} could not be played", file=sys.stderr)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    if len(sys.argv) in (4, 5) and sys.argv[1] == "split":
        split(*sys.argv[2:])
    elif len(sys.argv) == 4 and sys.argv[1] == "compose":
        compose(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
