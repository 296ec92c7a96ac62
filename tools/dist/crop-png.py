#!/usr/bin/python3
"""Cuts a rectangle out of a PNG: crop-png.py IN.png OUT.png LEFT TOP WIDTH HEIGHT.
The manual's close-ups of the panel come from the whole-panel screenshot this way."""
import sys
from PIL import Image

def main(argv):
    if len(argv) != 7:
        sys.stderr.write("usage: crop-png.py IN.png OUT.png LEFT TOP WIDTH HEIGHT\n")
        return 2
    source, target = argv[1], argv[2]
    left, top, width, height = (int(v) for v in argv[3:7])
    with Image.open(source) as image:
        if width <= 0 or height <= 0 or left < 0 or top < 0 \
                or left + width > image.width or top + height > image.height:
            sys.stderr.write("crop-png.py: %dx%d+%d+%d lies outside the %dx%d picture %s\n"
                             % (width, height, left, top, image.width, image.height, source))
            return 2
        image.crop((left, top, left + width, top + height)).save(target)
    return 0

if __name__ == "__main__":
    sys.exit(main(sys.argv))
