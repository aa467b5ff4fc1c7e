#!/usr/bin/env python3
"""The divisor task's checker, a Kattis output validator:
    divisor_check.py <input> <answer> <feedback dir> < contestant output
Exit 42: the output is one divisor of n other than 1 and n; exit 43: it is
not, with the reason in <feedback dir>/judgemessage.txt. Any answer the
task allows is right, not only the reference's least divisor."""
import os
import sys

ACCEPTED, WRONG = 42, 43


def wrong(feedback, message):
    with open(os.path.join(feedback, "judgemessage.txt"), "w", encoding="utf-8") as f:
        f.write(message)
    sys.exit(WRONG)


def main():
    input_file, _answer_file, feedback = sys.argv[1:4]
    with open(input_file, encoding="ascii") as f:
        n = int(f.read().split()[0])
    tokens = sys.stdin.buffer.read(1 << 16).split()  # the answer is short: the rest is not read
    if len(tokens) != 1:
        wrong(feedback, "egy számot várt, %d elemet kapott" % len(tokens))
    try:
        d = int(tokens[0].decode("ascii"))
    except (UnicodeDecodeError, ValueError):
        wrong(feedback, "nem egész szám")
    if not 1 < d < n:
        wrong(feedback, "%d nem valódi osztó (1 és %d között kell)" % (d, n))
    if n % d != 0:
        wrong(feedback, "%d nem osztója %d-nek" % (d, n))
    sys.exit(ACCEPTED)


main()
