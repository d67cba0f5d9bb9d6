#!/usr/bin/env python3
"""The challenge's stored answer times against the presses sent from outside.

    answer_errors.py HISTORY WATCH [--taken]

WATCH holds a line "answer <trial> <k> <cell> <ms> ..." per press sent after the mask: ms
from the mask seen to the press sent. With --taken the field after it is how long the X
server then took to answer a round trip (how late it may have stamped the press), and the
presses it took at once (within half a millisecond) are given apart. Prints one
"answer_error_ms <stored - sent>" per answer stored, in the order of the trials and their
answers (a trial ends at its first wrong answer: the presses after it are not stored).
"""
import sqlite3
import sys

history, watch = sys.argv[1], sys.argv[2]
with_taken = '--taken' in sys.argv[3:]
sent = {}
for line in open(watch):
    f = line.split()
    if f and f[0] == 'answer':
        taken = float(f[5]) if with_taken and len(f) > 5 else None
        sent.setdefault(int(f[1]), []).append((float(f[4]), taken))
db = sqlite3.connect('file:' + history + '?mode=ro', uri=True)
# The answers in microseconds where the row keeps them, in milliseconds otherwise.
rows = db.execute('SELECT clicks, clicks_us FROM rounds JOIN trials ON trials.round = rounds.id WHERE kind = 1'
                  ' ORDER BY trials.round')


def times(packed):
    out, gap, shift, at = [], 0, 0, 0
    for b in packed or b'':
        gap |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            at += gap
            out.append(at)
            gap = shift = 0
    return out


for trial, (clicks, clicks_us) in enumerate(rows):
    stored = [t / 1000 for t in times(clicks_us)] if clicks_us is not None else times(clicks)
    for at, (ms, taken) in zip(stored, sent.get(trial, [])):
        print('answer_error_ms %.3f' % (at - ms))
        if taken is not None and taken <= 0.5:
            print('answer_error_prompt_ms %.3f' % (at - ms))
