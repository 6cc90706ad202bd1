#!/usr/bin/env python3
"""Turns the pages of a PDF file a quarter turn, for test pages shown sideways.

    tools/turn_pdf_pages.py --rotate 90 IN.pdf OUT.pdf   # a /Rotate entry on each page
    tools/turn_pdf_pages.py --draw cw IN.pdf OUT.pdf     # each page drawn turned on a box of swapped sides

With --rotate the page keeps its box and content and gains the /Rotate entry
(90 shows it turned clockwise, 270 anticlockwise); with --draw its content is
drawn turned a quarter clockwise (cw) or anticlockwise (acw) on a box whose
width and height are swapped, as a page printed sideways. The input must keep
its page objects outside object streams, with a classic cross-reference
table; the output is the input with an incremental update appended (new
versions of the page objects, the drawing's turn as a content stream of its
own), so every byte of the input stays as it was.
"""
import argparse
import os
import re
import sys

PAGE = re.compile(rb"(\d+) 0 obj\s*<<((?:(?!endobj).)*?/Type\s*/Page(?![a-z])(?:(?!endobj).)*?)>>\s*endobj", re.S)
MEDIA_BOX = re.compile(rb"/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\]")
CONTENTS = re.compile(rb"/Contents\s*(\[[^\]]*\]|\d+\s+\d+\s+R)")
ROTATE = re.compile(rb"/Rotate\s+-?\d+")


def fail(message):
    sys.exit(f"turn_pdf_pages: {message}")


def number(value):
    text = f"{value:.4f}".rstrip("0").rstrip(".")
    return (text if text != "-0" else "0").encode()


def version():
    cmake = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "CMakeLists.txt")
    with open(cmake, encoding="utf-8") as f:
        found = re.search(r"project\(ZInT VERSION ([0-9.]+)", f.read())
    return found.group(1) if found else "unknown"


def main():
    parser = argparse.ArgumentParser(description="Turns the pages of a PDF file a quarter turn.")
    parser.add_argument("--version", action="version", version=f"turn_pdf_pages.py {version()}")
    how = parser.add_mutually_exclusive_group(required=True)
    how.add_argument("--rotate", type=int, choices=(90, 270))
    how.add_argument("--draw", choices=("cw", "acw"))
    parser.add_argument("input")
    parser.add_argument("output")
    args = parser.parse_args()
    with open(args.input, "rb") as f:
        pdf = f.read()
    trailer = pdf[pdf.rfind(b"trailer"):]
    size = re.search(rb"/Size\s+(\d+)", trailer)
    root = re.search(rb"/Root\s+\d+\s+\d+\s+R", trailer)
    start = re.search(rb"startxref\s+(\d+)", pdf[pdf.rfind(b"startxref"):])
    if not (size and root and start):
        fail(f"{args.input} has no classic trailer")
    next_object = int(size.group(1))
    pages = list(PAGE.finditer(pdf))
    if not pages:
        fail(f"{args.input} has no page object outside an object stream")
    update = bytearray(b"\n" if not pdf.endswith(b"\n") else b"")
    offsets = {}
    for page in pages:
        number_, body = int(page.group(1)), page.group(2)
        if args.rotate:
            body = ROTATE.sub(b"", body) + b"/Rotate " + str(args.rotate).encode() + b"\n"
        else:
            box = MEDIA_BOX.search(body)
            contents = CONTENTS.search(body)
            if not box or not contents:
                fail(f"page object {number_} has no /MediaBox of its own or no /Contents")
            left, bottom, right, top = (float(v) for v in box.groups())
            width, height = right - left, top - bottom
            # Clockwise: (x, y) -> (y, width - x); anticlockwise: (x, y) -> (height - y, x).
            matrix = (b"0 -1 1 0 0 " + number(width)) if args.draw == "cw" else (b"0 1 -1 0 " + number(height) + b" 0")
            turn = b"q " + matrix + b" cm 1 0 0 1 " + number(-left) + b" " + number(-bottom) + b" cm\n"
            opening, closing = next_object, next_object + 1
            next_object += 2
            for object_, stream in ((opening, turn), (closing, b"Q\n")):
                offsets[object_] = len(pdf) + len(update)
                update += b"%d 0 obj\n<< /Length %d >>\nstream\n" % (object_, len(stream)) + stream + b"\nendstream\nendobj\n"
            old = contents.group(1)
            inner = old[1:-1] if old.startswith(b"[") else old
            body = CONTENTS.sub(b"/Contents [%d 0 R %s %d 0 R]" % (opening, inner.strip(), closing), body, count=1)
            body = MEDIA_BOX.sub(b"/MediaBox [0 0 " + number(height) + b" " + number(width) + b"]", body, count=1)
            body = ROTATE.sub(b"", body)
        offsets[number_] = len(pdf) + len(update)
        update += b"%d 0 obj\n<<" % number_ + body + b">>\nendobj\n"
    xref = len(pdf) + len(update)
    update += b"xref\n"
    for object_ in sorted(offsets):
        update += b"%d 1\n%010d 00000 n \n" % (object_, offsets[object_])
    update += b"trailer\n<< /Size %d " % next_object + root.group(0) + b" /Prev " + start.group(1) + b" >>\n"
    update += b"startxref\n%d\n%%%%EOF\n" % xref
    with open(args.output, "wb") as f:
        f.write(pdf + bytes(update))


if __name__ == "__main__":
    main()
