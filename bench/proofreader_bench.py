#!/usr/bin/python3
"""The LibreOffice proofreader's time per paragraph of 2,000 characters of
real running text (the development text of data/README.md, never counted):
the extension's own Proofreader.doProofreading, in this process as
LibreOffice runs it in its own, over the built library.

    bench/proofreader_bench.py [BUILD_DIR] [TEXT...]

Debian's Python 3 with python3-uno."""

import os
import statistics
import sys
import time

here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "build")
texts = sys.argv[2:] or ["/work/shared/data/text/kangyur-009-012.txt", "/work/shared/data/text/nanhai-dev.txt",
                         "/work/shared/data/ocr/dev.txt"]
# The figures are the model's own, whatever the user's personal dictionary.
os.environ["XDG_DATA_HOME"] = "/nonexistent"
os.environ["QUILLEM_LIBRARY"] = os.path.join(build, "libquillem", "libquillem.so.1")
sys.path[:0] = [os.path.join(here, "python"), os.path.join(here, "libreoffice")]

import uno  # noqa: E402,F401  (the UNO types the component builds)
from com.sun.star.lang import Locale  # noqa: E402

import quillem_lo  # noqa: E402

proofreader = quillem_lo.Proofreader(None)
proofreader._english = True  # no configuration to read outside LibreOffice
tibetan = Locale("bo", "CN", "")
size = 2000
for path in texts:
    with open(path, encoding="utf-8") as f:
        # Paragraphs of 2,000 characters from the lines one after another.
        text = " ".join(line.strip() for line in f)
    paragraphs = [text[i:i + size] for i in range(0, min(len(text), 400 * size), size)]
    paragraphs = [p for p in paragraphs if len(p) == size]
    proofreader.doProofreading("bench", paragraphs[0], tibetan, 0, size, ())  # the checker is made once
    # Wall time, and the calling thread's processor time, which other
    # programs on a busy machine do not inflate (the check of a paragraph
    # runs on the calling thread alone).
    times, cpu, marks = [], [], 0
    for p in paragraphs:
        start, start_cpu = time.perf_counter(), time.thread_time()
        result = proofreader.doProofreading("bench", p, tibetan, 0, size, ())
        times.append((time.perf_counter() - start) * 1000)
        cpu.append((time.thread_time() - start_cpu) * 1000)
        marks += len(result.aErrors)
    for name, values in (("wall", sorted(times)), ("thread processor time", sorted(cpu))):
        print("%s: %d paragraphs of %d characters, %d marks, %s: median %.2f ms, 95%% %.2f ms, max %.2f ms" % (
            os.path.basename(path), len(paragraphs), size, marks, name, statistics.median(values),
            values[int(len(values) * 0.95)], values[-1]))
