#!/usr/bin/python3
"""Makes the pictures that xthost's decoders are tested with, in every
format and variant they read, each with the RGB pixels a decoder must give
(exactly, or within a tolerance for lossy JPEG), and a FAT image holding
them for whole runs.

    make_pictures.py OUTPUT_FOLDER

Writes OUTPUT_FOLDER/manifest.txt: one line per picture, "file width
height expected.rgb tolerance".
"""
import os
import subprocess
import sys

from PIL import Image

WIDTH, HEIGHT = 37, 23


def pattern():
    """A picture whose every region differs: gradients, and a block of pure colours."""
    image = Image.new("RGB", (WIDTH, HEIGHT))
    pixels = image.load()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            pixels[x, y] = (x * 255 // (WIDTH - 1), y * 255 // (HEIGHT - 1), (x * y) % 256)
    for y in range(4, 10):
        for x in range(5, 15):
            pixels[x, y] = (255, 0, 0) if x < 10 else (0, 0, 255)
    return image


def main(out):
    os.makedirs(out, exist_ok=True)
    manifest = []

    def add(name, image_file_writer, expected, tolerance=0):
        path = os.path.join(out, name)
        image_file_writer(path)
        rgb = name + ".rgb"
        with open(os.path.join(out, rgb), "wb") as handle:
            handle.write(expected.convert("RGB").tobytes())
        manifest.append("%s %d %d %s %d" % (name, expected.width, expected.height, rgb, tolerance))

    picture = pattern()
    add("pattern.png", lambda p: picture.save(p, "PNG"), picture)
    add("pattern_lzw.tif", lambda p: picture.save(p, "TIFF", compression="tiff_lzw"), picture)
    add("pattern.tif", lambda p: picture.save(p, "TIFF"), picture)
    add("pattern.bmp", lambda p: picture.save(p, "BMP"), picture)
    add("pattern.webp", lambda p: picture.save(p, "WEBP", lossless=True), picture)

    # Lossy: what the same library gives when PIL decodes it.
    jpeg = os.path.join(out, "pattern.jpg")
    picture.save(jpeg, "JPEG", quality=90)
    add("pattern.jpg", lambda p: None, Image.open(jpeg), 2)
    gray = picture.convert("L")
    gray_path = os.path.join(out, "gray.jpg")
    gray.save(gray_path, "JPEG", quality=90)
    add("gray.jpg", lambda p: None, Image.open(gray_path).convert("RGB"), 2)
    cmyk_path = os.path.join(out, "cmyk.jpg")
    picture.convert("CMYK").save(cmyk_path, "JPEG", quality=95)
    add("cmyk.jpg", lambda p: None, Image.open(cmyk_path).convert("RGB"), 4)

    # Palettes: 8 bits and 1 bit in BMP; GIF plain,
    # interlaced, and with a transparent colour showing the background.
    palette8 = picture.quantize(colors=200)
    add("palette8.bmp", lambda p: palette8.save(p, "BMP"), palette8)
    mono = picture.convert("1")
    add("mono.bmp", lambda p: mono.save(p, "BMP"), mono)
    add("pattern.gif", lambda p: palette8.save(p, "GIF"), palette8)
    add("interlaced.gif", lambda p: palette8.save(p, "GIF", interlace=True), palette8)
    transparent = palette8.copy()
    # Index 7 is transparent; the screen's background is index 3.
    with_background = transparent.convert("RGB")
    colours = transparent.getpalette()
    background = tuple(colours[9:12])
    index_pixels = transparent.load()
    shown = with_background.load()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if index_pixels[x, y] == 7:
                shown[x, y] = background
    add("transparent.gif", lambda p: transparent.save(p, "GIF", transparency=7, background=3), with_background)

    # PNG with alpha, all or nothing: the transparent half shows white.
    rgba = picture.convert("RGBA")
    alpha = rgba.load()
    on_white = picture.copy()
    white = on_white.load()
    for y in range(HEIGHT):
        for x in range(WIDTH // 2):
            alpha[x, y] = alpha[x, y][:3] + (0,)
            white[x, y] = (255, 255, 255)
    add("alpha.png", lambda p: rgba.save(p, "PNG"), on_white)

    # A photograph with EXIF data: its camera, its time and its software.
    exif = Image.Exif()
    exif[0x010F] = "Quillon Test Camera"
    exif[0x0110] = "Model 7"
    exif[0x0132] = "2023:01:25 10:00:00"
    exif[0x0131] = "make_pictures.py"
    exif_path = os.path.join(out, "exif.jpg")
    picture.save(exif_path, "JPEG", quality=90, exif=exif)
    add("exif.jpg", lambda p: None, Image.open(exif_path), 2)

    # A picture of one colour, as a placeholder is.
    blank = Image.new("RGB", (20, 10), (128, 128, 128))
    add("blank.png", lambda p: blank.save(p, "PNG"), blank)

    with open(os.path.join(out, "manifest.txt"), "w") as handle:
        handle.write("\n".join(manifest) + "\n")

    # A FAT volume with the pictures, and one file that only looks like one.
    image = os.path.join(out, "pictures.img")
    if os.path.exists(image):
        os.remove(image)
    env = dict(os.environ, MTOOLS_SKIP_CHECK="1")
    subprocess.run(["/usr/sbin/mkfs.fat", "-C", "-n", "PICTURES", "-i", "1234ABCD", image, "2048"],
                   check=True, stdout=subprocess.DEVNULL, env=env)
    files = [os.path.join(out, line.split()[0]) for line in manifest]
    fake = os.path.join(out, "fake.jpg")
    with open(fake, "wb") as handle:
        handle.write(b"\xff\xd8\xff\xe0 not really a picture")
    subprocess.run(["mcopy", "-m", "-i", image] + files + [fake, "::/"], check=True, env=env)


if __name__ == "__main__":
    main(sys.argv[1])
