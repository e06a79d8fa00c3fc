#!/usr/bin/env python3
"""Measures a recording of the game's mix: raw 32-bit float stereo at 44.1 kHz, as SDL's disk
audio driver writes it (SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=FILE).

    scripts/mix-levels.py FILE [--from S] [--to S]

Prints the levels of each channel, how far apart the two ears go (traffic placed in stereo),
stretches of digital silence, and the cues: moments where the first note of a coin, an overtake or a
pickup stands out of the mix, with the rise of that note and of the whole mix in the 50 ms after
the onset over the 100 ms before it. Scrapes (a knock's, and the crash's metal) are found the same
way by the band they grate in, 2.5 to 6 kHz.
"""
import argparse
import array
import math
import sys

RATE = 44100


def db(x):
    return 20 * math.log10(x) if x > 0 else -200.0


def rms(values):
    return math.sqrt(sum(v * v for v in values) / len(values)) if values else 0.0


def main():
    p = argparse.ArgumentParser()
    p.add_argument("file")
    p.add_argument("--from", dest="start", type=float, default=0.0)
    p.add_argument("--to", dest="end", type=float, default=1e9)
    a = p.parse_args()
    samples = array.array("f")
    with open(a.file, "rb") as f:
        samples.frombytes(f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    frames = len(samples) // 2
    first, last = int(a.start * RATE), min(frames, int(a.end * RATE))
    left = samples[2 * first:2 * last:2]
    right = samples[2 * first + 1:2 * last:2]
    n = len(left)
    print(f"{a.file}: {frames / RATE:.1f} s recorded, measuring {first / RATE:.1f} to {last / RATE:.1f} s")
    print(f"  level  left {db(rms(left)):6.1f} dBFS  right {db(rms(right)):6.1f} dBFS  "
          f"peak {db(max(max(map(abs, left)), max(map(abs, right)))):5.1f} dBFS")

    # Stereo: the ears' levels in 100 ms windows.
    w = RATE // 10
    apart = []
    silent = []
    for i in range(0, n - w + 1, w):
        l, r = rms(left[i:i + w]), rms(right[i:i + w])
        if max(l, r) < 1e-5:
            silent.append(first / RATE + i / RATE)
        elif max(l, r) > 10 ** (-50 / 20):
            apart.append((db(l) - db(r), first / RATE + i / RATE))
    if apart:
        widest = max(apart, key=lambda x: abs(x[0]))
        wide = sum(1 for d, _ in apart if abs(d) > 1.0)
        print(f"  stereo: the ears differ by more than 1 dB in {wide} of {len(apart)} windows of 100 ms; "
              f"widest {widest[0]:+.1f} dB (left over right) at {widest[1]:.1f} s")
    if silent:
        print(f"  digital silence: {len(silent) / 10:.1f} s in windows of 100 ms, first at {silent[0]:.1f} s, "
              f"last at {silent[-1]:.1f} s")
    else:
        print("  digital silence: none")

    # Cues: the first notes of the coin (E6), the overtake (G5) and the pickup (C6), each a
    # single frequency of the mono mix summed in blocks of 10 ms. A cue's onset is where its note
    # stands 12 dB higher in the 50 ms after than in the 100 ms before and is no less than 10 dB
    # under the whole mix there; its note's level is given against the whole mix's in the same
    # 50 ms, and the whole mix's rise.
    mono = [0.5 * (x + y) for x, y in zip(left, right)]
    hop = RATE // 100
    blocks = n // hop
    power = [sum(v * v for v in mono[b * hop:(b + 1) * hop]) for b in range(blocks)]
    cue_onsets = []
    for name, hz in (("coin", 1318.5), ("overtake", 784.0), ("pickup", 1046.5)):
        w = 2 * math.pi * hz / RATE
        c, s_ = math.cos(w), math.sin(w)
        sums = []
        for b in range(blocks):
            # The block's sum of x[k] e^{-iwk}, with k counted from the recording's start.
            re = im = 0.0
            cr, ci = math.cos(w * b * hop), -math.sin(w * b * hop)
            for v in mono[b * hop:(b + 1) * hop]:
                re += v * cr
                im += v * ci
                cr, ci = cr * c + ci * s_, ci * c - cr * s_
            sums.append((re, im))

        def tone(first_block, count):  # the note's amplitude over these blocks
            re = sum(sums[k][0] for k in range(first_block, first_block + count))
            im = sum(sums[k][1] for k in range(first_block, first_block + count))
            return 2 * math.hypot(re, im) / (count * hop)

        found = []
        b = 10
        while b + 5 <= blocks:
            after, before = tone(b, 5), tone(b - 10, 10)
            whole_after = math.sqrt(sum(power[b:b + 5]) / (5 * hop))
            # A sine of amplitude A has an RMS of A / sqrt(2); a note of the music or an engine's
            # overtone that happens to rise is a small part of the mix, a cue a large one.
            if before > 0 and db(after) - db(before) >= 12 and db(after / math.sqrt(2)) - db(whole_after) >= -10:
                whole_before = math.sqrt(sum(power[b - 10:b]) / (10 * hop))
                found.append((first / RATE + b * hop / RATE, db(after) - db(before),
                              db(after / math.sqrt(2)) - db(whole_after), db(whole_after) - db(whole_before)))
                b += 25
            else:
                b += 1
        cue_onsets += [t for t, _, _, _ in found]
        print(f"  {name} cues: {len(found)} onsets where its note rises 12 dB or more")
        for t, rise, share, whole in found:
            print(f"    {t:7.2f} s  note {rise:+5.1f} dB over the 100 ms before; its note alone "
                  f"{share:+5.1f} dB against the whole mix; the whole mix {whole:+5.1f} dB")

    # Scrapes: the band of 2.5 to 6 kHz (the grit of metal on metal; the engines and the music
    # have little there) rising 10 dB or more in the 50 ms after over the 100 ms before, where no
    # cue's note began (a coin's glint lies in the same band).
    band = bandpass(mono, 3900.0, 0.9)
    band_power = [sum(v * v for v in band[b * hop:(b + 1) * hop]) for b in range(blocks)]
    def band_rise(b):
        after = math.sqrt(sum(band_power[b:b + 5]) / (5 * hop))
        before = math.sqrt(sum(band_power[b - 10:b]) / (10 * hop))
        return db(after) - db(before) if before > 0 else -200.0

    found = []
    b = 10
    while b + 5 <= blocks:
        at = first / RATE + b * hop / RATE
        if band_rise(b) >= 10 and all(abs(at - c) > 0.1 for c in cue_onsets):
            # The rise is first seen as the scrape enters the 50 ms ahead: its onset is where the
            # rise is steepest, a few blocks on.
            b = max(range(b, min(b + 5, blocks - 5 + 1)), key=band_rise)
            at = first / RATE + b * hop / RATE
            after = math.sqrt(sum(band_power[b:b + 5]) / (5 * hop))
            before = math.sqrt(sum(band_power[b - 10:b]) / (10 * hop))
            whole_after = math.sqrt(sum(power[b:b + 5]) / (5 * hop))
            whole_before = math.sqrt(sum(power[b - 10:b]) / (10 * hop))
            found.append((at, db(after) - db(before), db(whole_after) - db(whole_before),
                          db(after) - db(whole_before)))
            b += 25
        else:
            b += 1
    print(f"  scrapes: {len(found)} onsets where 2.5 to 6 kHz rises 10 dB or more and no cue began")
    for t, rise, whole, over in found:
        print(f"    {t:7.2f} s  the band {rise:+5.1f} dB over the 100 ms before; the band alone {over:+5.1f} dB "
              f"against the whole mix before; the whole mix {whole:+5.1f} dB")


def bandpass(samples, hz, q):
    """A band-pass of 0 dB at `hz` (the usual cookbook biquad)."""
    w = 2 * math.pi * hz / RATE
    alpha = math.sin(w) / (2 * q)
    a0 = 1 + alpha
    b0, b2, a1, a2 = alpha / a0, -alpha / a0, -2 * math.cos(w) / a0, (1 - alpha) / a0
    out = []
    z1 = z2 = 0.0
    for x in samples:
        y = b0 * x + z1
        z1 = -a1 * y + z2
        z2 = b2 * x - a2 * y
        out.append(y)
    return out


if __name__ == "__main__":
    main()
