#!/usr/bin/env python3
"""Builds the archives that the archive reader's tests read: the same small
tree of files packed by Info-ZIP's zip (deflated, stored, and streamed to a
pipe so that it writes data descriptors) and by Python's zipfile (stored and
deflated members, a folder, an empty member, comments, and a streamed copy).

Usage: make_zip_fixtures.py OUTPUT_FOLDER
"""
import io
import os
import random
import shutil
import subprocess
import sys
import zipfile


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make_tree(root):
    rng = random.Random(20240611)
    text = "".join("Line %d of the readme, with some words.\r\n" % i for i in range(400))
    write(os.path.join(root, "src", "readme.txt"), text.encode("ascii"))
    write(os.path.join(root, "src", "data.bin"), bytes(rng.getrandbits(8) for _ in range(50000)))
    write(os.path.join(root, "src", "empty.txt"), b"")
    photo = bytearray()
    for i in range(4000):
        photo += bytes([i % 251]) * rng.randint(1, 40) + bytes(rng.getrandbits(8) for _ in range(8))
    write(os.path.join(root, "src", "pics", "deep", "photo.jpg"), bytes(photo))
    os.makedirs(os.path.join(root, "src", "emptyfolder"), exist_ok=True)


class Unseekable(io.RawIOBase):
    """A write-only stream without seek/tell: zipfile then streams each member
    with a data descriptor."""

    def __init__(self, target):
        self.target = target

    def writable(self):
        return True

    def write(self, data):
        self.target.write(data)
        return len(data)


def python_archive(root, stream):
    src = os.path.join(root, "src")
    def read(name):
        with open(os.path.join(src, name), "rb") as f:
            return f.read()

    def fill(archive):
        archive.comment = b"Archive comment written by zipfile"
        archive.writestr(zipfile.ZipInfo("src/"), b"")
        info = zipfile.ZipInfo("src/readme.txt", (2021, 3, 4, 5, 6, 8))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.comment = b"entry comment"
        archive.writestr(info, read("readme.txt"))
        archive.writestr(zipfile.ZipInfo("src/data.bin"), read("data.bin"))  # stored
        archive.writestr(zipfile.ZipInfo("src/empty.txt"), b"")
        info = zipfile.ZipInfo("src/pics/deep/photo.jpg")
        info.compress_type = zipfile.ZIP_DEFLATED
        archive.writestr(info, read(os.path.join("pics", "deep", "photo.jpg")))

    name = "python-stream.zip" if stream else "python.zip"
    with open(os.path.join(root, name), "wb") as out:
        target = Unseekable(out) if stream else out
        with zipfile.ZipFile(target, "w") as archive:
            fill(archive)


def main():
    out = sys.argv[1]
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    make_tree(out)
    comment = os.path.join(out, "comment.txt")
    with open(comment, "w") as f:
        f.write("Archive comment written by zip\n")
    with open(comment, "rb") as stdin:
        subprocess.run(["zip", "-q", "-r", "-z", "zip-deflated.zip", "src"], cwd=out,
                       stdin=stdin, check=True)
    subprocess.run(["zip", "-q", "-r", "-0", "zip-stored.zip", "src"], cwd=out, check=True)
    # Written to a pipe, zip cannot go back to its local headers and puts the
    # sizes into data descriptors.
    with open(os.path.join(out, "zip-stream.zip"), "wb") as f:
        zipper = subprocess.Popen(["zip", "-q", "-r", "-", "src"], cwd=out, stdout=subprocess.PIPE)
        shutil.copyfileobj(zipper.stdout, f)
        if zipper.wait() != 0:
            sys.exit("zip to a pipe failed")
    python_archive(out, stream=False)
    python_archive(out, stream=True)
    with open(os.path.join(out, "stamp"), "w") as f:
        f.write("ok\n")


if __name__ == "__main__":
    main()
