#!/usr/bin/env python3
"""Synthesises every sound of Turret Defense into content/Audio/.

Python 3 standard library only (wave, struct, math, random with fixed seeds),
so the output is the same on every machine.  All files are mono, 16-bit,
22050 Hz WAV.

    python3 tools/audio/make_sounds.py            # writes content/Audio/*.wav
    python3 tools/audio/make_sounds.py OUT_DIR    # writes elsewhere

Effects are peak-normalised and then set to a per-sound level (the LEVEL table)
so they sit together in the mix; the two loops are built from whole periods so
they repeat without a click.  Our own work, like the rest of the game's sounds.
"""

import math
import os
import random
import struct
import sys
import wave

SR = 22050
TAU = 2 * math.pi
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Audio"))


# ---------------------------------------------------------------------------
# Building blocks
# ---------------------------------------------------------------------------

def n_samples(sec):
    return int(round(sec * SR))


def silence(sec):
    return [0.0] * n_samples(sec)


def osc(freq, sec, shape="sine", duty=0.5, phase=0.0):
    """Oscillator; `freq` is a number or a function of time (Hz)."""
    out = []
    ph = phase
    fn = freq if callable(freq) else (lambda t, fr=freq: fr)
    for i in range(n_samples(sec)):
        t = i / SR
        p = ph % 1.0
        if shape == "sine":
            v = math.sin(TAU * p)
        elif shape == "square":
            v = (1.0 if p < duty else -1.0) - (2.0 * duty - 1.0)   # zero-mean pulse
        elif shape == "saw":
            v = 2.0 * p - 1.0
        elif shape == "tri":
            v = 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
        else:
            raise ValueError(shape)
        out.append(v)
        ph += fn(t) / SR
    return out


def noise(sec, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1.0, 1.0) for _ in range(n_samples(sec))]


def lowpass(x, cutoff, state=0.0):
    """One-pole low-pass; `cutoff` is Hz or a function of time."""
    out = []
    y = state
    fn = cutoff if callable(cutoff) else (lambda t, c=cutoff: c)
    for i, v in enumerate(x):
        c = max(10.0, fn(i / SR))
        a = 1.0 - math.exp(-TAU * c / SR)
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    lp = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, lp)]


def env_exp(sec, decay, attack=0.002):
    """Fast attack, exponential decay (`decay` = time to fall to 1/e)."""
    out = []
    for i in range(n_samples(sec)):
        t = i / SR
        a = min(1.0, t / attack) if attack > 0 else 1.0
        out.append(a * math.exp(-t / decay))
    return out


def env_adsr(sec, a, d, s, r):
    out = []
    total = sec
    for i in range(n_samples(sec)):
        t = i / SR
        if t < a:
            v = t / a
        elif t < a + d:
            v = 1.0 - (1.0 - s) * (t - a) / d
        elif t < total - r:
            v = s
        else:
            v = s * max(0.0, (total - t) / r)
        out.append(v)
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def gain(a, k):
    return [x * k for x in a]


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def place(dst, src, at_sec, k=1.0, wrap=False):
    """Adds `src` into `dst` starting at `at_sec`; with `wrap` the tail wraps to the start (loops)."""
    start = n_samples(at_sec)
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * k
    return dst


def fade(x, fin=0.002, fout=0.01):
    n = len(x)
    a, b = n_samples(fin), n_samples(fout)
    y = list(x)
    for i in range(min(a, n)):
        y[i] *= i / a
    for i in range(min(b, n)):
        y[n - 1 - i] *= i / b
    return y


def normalise(x, peak_db):
    m = max(1e-9, max(abs(v) for v in x))
    k = 10 ** (peak_db / 20.0) / m
    return [v * k for v in x]


def soft_clip(x, drive=1.0):
    return [math.tanh(v * drive) / math.tanh(drive) for v in x]


def write_wav(name, x, out_dir):
    path = os.path.join(out_dir, name)
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in x)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(frames)
    return path


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


# ---------------------------------------------------------------------------
# Effects
# ---------------------------------------------------------------------------

def machinegun_shot():
    d = 0.12
    crack = mul(highpass(noise(d, 1), 900), env_exp(d, 0.018))
    body = mul(lowpass(noise(d, 2), 2200), env_exp(d, 0.035))
    thump = mul(osc(lambda t: 150 * math.exp(-t * 25) + 55, d), env_exp(d, 0.04))
    return fade(soft_clip(mix(gain(crack, 1.1), gain(body, 1.2), gain(thump, 0.7)), 1.6), 0.0005, 0.02)


def antiair_shot():
    d = 0.16
    pop = mul(osc(lambda t: 950 * math.exp(-t * 30) + 260, d, "square", 0.4), env_exp(d, 0.03))
    pop = lowpass(pop, 3500)
    crack = mul(highpass(noise(d, 3), 2500), env_exp(d, 0.012))
    boom = mul(osc(lambda t: 110 * math.exp(-t * 12) + 50, d), env_exp(d, 0.06))
    return fade(soft_clip(mix(gain(pop, 0.6), gain(crack, 0.6), gain(boom, 0.8)), 1.4), 0.0005, 0.02)


def missile_launch():
    d = 0.7
    whoosh = lowpass(noise(d, 4), lambda t: 300 + 3200 * min(1.0, t / 0.35))
    whoosh = highpass(whoosh, 180)
    whoosh = mul(whoosh, env_adsr(d, 0.04, 0.2, 0.6, 0.4))
    ignite = mul(osc(lambda t: 90 + 40 * t, d, "saw"), env_exp(d, 0.09))
    ignite = lowpass(ignite, 700)
    pop = mul(highpass(noise(d, 5), 1500), env_exp(d, 0.01))
    rise = mul(osc(lambda t: 300 + 500 * t, d, "tri"), env_adsr(d, 0.05, 0.1, 0.25, 0.4))
    return fade(mix(gain(whoosh, 1.6), gain(ignite, 0.6), gain(pop, 0.5), gain(rise, 0.12)), 0.001, 0.08)


def explosion():
    d = 0.95
    rumble = lowpass(noise(d, 6), lambda t: 2400 * math.exp(-t * 5) + 140)
    rumble = mul(rumble, env_exp(d, 0.28, 0.003))
    boom = mul(osc(lambda t: 85 * math.exp(-t * 4) + 32, d), env_exp(d, 0.22))
    rnd = random.Random(7)
    crackle = [0.0] * n_samples(d)
    for _ in range(26):
        t0 = rnd.uniform(0.02, 0.55)
        blip = mul(highpass(noise(0.012, rnd.randint(0, 9999)), 1800), env_exp(0.012, 0.003))
        place(crackle, blip, t0, rnd.uniform(0.2, 0.5) * math.exp(-t0 * 3))
    return fade(soft_clip(mix(gain(rumble, 3.6), gain(boom, 0.8), crackle), 1.8), 0.001, 0.15)


def laser_hum():
    """Loop of exactly 1 s: every component has a whole number of periods."""
    d = 1.0
    base = mix(gain(osc(110, d, "saw"), 0.5), gain(osc(220, d, "square", 0.3), 0.25), gain(osc(330, d), 0.3),
               gain(osc(1760, d), 0.05))
    wob = osc(5, d)                      # 5 wobbles per loop
    trem = [0.8 + 0.2 * w for w in wob]
    two = base + base                    # filter over two periods, keep the settled second one
    two = lowpass(two, 1800)
    loop = two[len(base):]
    return mul(loop, trem)


def collector_beam():
    """Loop of exactly 1 s: a soft magnetic shimmer."""
    d = 1.0
    tones = mix(gain(osc(440, d), 0.35), gain(osc(660, d), 0.25), gain(osc(880, d, "tri"), 0.18),
                gain(osc(1322, d), 0.08))
    trem = [0.65 + 0.35 * v for v in osc(8, d)]       # 8 pulses per loop
    sweep = [0.85 + 0.15 * v for v in osc(2, d)]      # slow swell
    return mul(mul(tones, trem), sweep)


def note(freq, sec, shape="square", duty=0.5, decay=None, a=0.004, r=0.03):
    x = osc(freq, sec, shape, duty)
    if decay:
        e = env_exp(sec, decay, a)
    else:
        e = env_adsr(sec, a, 0.02, 0.8, r)
    return mul(x, e)


def coin_pickup():
    out = silence(0.3)
    place(out, lowpass(note(midi_hz(83), 0.07, "square", 0.5, r=0.01), 6000), 0.0, 0.8)     # B5
    place(out, lowpass(note(midi_hz(88), 0.23, "square", 0.5, decay=0.08), 6000), 0.065)    # E6
    return fade(out, 0.001, 0.03)


def purchase():
    out = silence(0.45)
    for i, m in enumerate((72, 76, 79, 84)):                   # C6 E6 G6 C7 arpeggio
        place(out, lowpass(note(midi_hz(m), 0.16, "square", 0.25, decay=0.07), 5000), i * 0.055, 0.7)
    cha = mul(highpass(noise(0.2, 8), 3000), env_exp(0.2, 0.05))
    place(out, cha, 0.2, 0.35)
    return fade(out, 0.001, 0.04)


def build_place():
    d = 0.32
    thunk = mul(osc(lambda t: 190 * math.exp(-t * 14) + 70, d), env_exp(d, 0.07))
    clank = mix(*[gain(mul(osc(fr, d), env_exp(d, dc)), k)
                  for fr, dc, k in ((1210, 0.08, 0.3), (1735, 0.06, 0.22), (2655, 0.04, 0.15), (3390, 0.03, 0.1))])
    tap = mul(lowpass(noise(d, 9), 3000), env_exp(d, 0.01))
    out = mix(gain(thunk, 1.0), silence(0), place(silence(d), clank, 0.012), gain(tap, 0.5))
    return fade(soft_clip(out, 1.3), 0.0005, 0.04)


def button_click():
    d = 0.05
    tick = mul(osc(lambda t: 1900 - 6000 * t, d, "tri"), env_exp(d, 0.012))
    click = mul(highpass(noise(d, 10), 4000), env_exp(d, 0.003))
    return fade(mix(tick, gain(click, 0.5)), 0.0005, 0.01)


def refuse():
    """A short low "uh-uh": two falling square buzzes, for a tap on a build tile that is taken."""
    out = silence(0.24)
    for at, base in ((0.0, 220), (0.11, 175)):
        buzz = mul(osc(lambda t, b=base: b * (1 - 0.25 * t / 0.09), 0.09, "square", 0.4), env_adsr(0.09, 0.004, 0.02, 0.7, 0.03))
        place(out, lowpass(buzz, 1800), at, 0.8)
    return fade(out, 0.001, 0.02)


def life_lost():
    d = 0.55
    wah = mul(osc(lambda t: 420 * math.exp(-t * 1.6) * (1 + 0.03 * math.sin(TAU * 11 * t)), d, "square", 0.45),
              env_adsr(d, 0.01, 0.1, 0.7, 0.2))
    wah = lowpass(wah, 2200)
    thud = mul(osc(lambda t: 100 * math.exp(-t * 6) + 40, d), env_exp(d, 0.09))
    return fade(mix(gain(wah, 0.7), gain(thud, 0.9)), 0.001, 0.06)


def win():
    out = silence(1.0)
    seq = [(72, 0.0, 0.12), (76, 0.11, 0.12), (79, 0.22, 0.12), (84, 0.33, 0.65)]   # C E G C'
    for m, t0, ln in seq:
        place(out, lowpass(note(midi_hz(m), ln, "square", 0.25, r=0.25 if ln > 0.5 else 0.03), 5000), t0, 0.55)
        place(out, note(midi_hz(m - 12), ln, "tri", r=0.25 if ln > 0.5 else 0.03), t0, 0.5)
    sparkle = mix(*[place(silence(1.0), note(midi_hz(m), 0.12, "sine", decay=0.05), t0, 0.25)
                    for m, t0 in ((91, 0.45), (96, 0.55), (100, 0.65))])
    return fade(mix(out, sparkle), 0.001, 0.08)


def lose():
    out = silence(1.0)
    seq = [(67, 0.0, 0.22), (66, 0.22, 0.22), (65, 0.44, 0.22), (64, 0.66, 0.34)]   # G F# F E, "wah wah"
    for m, t0, ln in seq:
        fr = midi_hz(m)
        v = osc(lambda t, fr=fr, ln=ln: fr * (1 + (0.02 * math.sin(TAU * 6 * t) if ln > 0.3 else 0)), ln, "square", 0.5)
        v = lowpass(mul(v, env_adsr(ln, 0.02, 0.05, 0.75, 0.08 if ln < 0.3 else 0.25)), 1400)
        place(out, v, t0, 0.6)
        place(out, note(midi_hz(m - 24), ln, "tri"), t0, 0.45)
    return fade(out, 0.001, 0.08)


# ---------------------------------------------------------------------------
# Music: 8 bars, 110 BPM, C major (C G Am F | C G F G), seamless loop
# ---------------------------------------------------------------------------

def music_loop():
    bpm = 110.0
    beat = 60.0 / bpm
    e8 = beat / 2
    bars = 8
    total = bars * 4 * beat
    n = n_samples(total)
    out_lead, out_bass, out_arp, out_drum = [0.0] * n, [0.0] * n, [0.0] * n, [0.0] * n

    H = None   # hold the previous note
    R = 0      # rest
    melody = [
        [76, 79, 84, 79, 76, 79, 81, 79],
        [74, H, 79, H, 83, 81, 79, 74],
        [72, 76, 81, 76, 72, 76, 79, 76],
        [77, H, 81, H, 84, H, 81, 79],
        [76, 79, 84, 86, 88, H, 86, 84],
        [83, H, 79, H, 74, H, 79, 81],
        [81, H, 77, 81, 84, H, 81, 77],
        [79, H, 83, H, 86, H, R, R],
    ]
    chords = [(48, [60, 64, 67]), (43, [59, 62, 67]), (45, [60, 64, 69]), (41, [60, 65, 69]),
              (48, [60, 64, 67]), (43, [59, 62, 67]), (41, [60, 65, 69]), (43, [59, 62, 67])]

    def add(dst, sig, t0, k):
        place(dst, sig, t0, k, wrap=True)

    # Lead: 25 % pulse with a touch of vibrato, each note until the next one.
    for b, bar in enumerate(melody):
        i = 0
        while i < 8:
            m = bar[i]
            j = i + 1
            while j < 8 and bar[j] is None:
                j += 1
            if m:
                ln = (j - i) * e8
                fr = midi_hz(m)
                sig = osc(lambda t, fr=fr: fr * (1 + 0.006 * math.sin(TAU * 5.5 * t) * min(1, t / 0.15)),
                          ln * 0.95, "square", 0.25)
                sig = mul(sig, env_adsr(ln * 0.95, 0.005, 0.06, 0.7, 0.04))
                add(out_lead, sig, (b * 8 + i) * e8, 1.0)
            i = j

    # Bass: triangle, root on the beat and octave on the off-beat.
    for b, (root, triad) in enumerate(chords):
        for k in range(8):
            m = root if k % 2 == 0 else root + 12
            sig = mul(osc(midi_hz(m), e8 * 0.9, "tri"), env_adsr(e8 * 0.9, 0.004, 0.05, 0.8, 0.03))
            add(out_bass, sig, (b * 8 + k) * e8, 1.0)
        # Arpeggio: quiet 12.5 % pulse, 16ths through the triad an octave up.
        for k in range(16):
            m = triad[[0, 1, 2, 1][k % 4]] + 12
            ln = e8 / 2
            sig = mul(osc(midi_hz(m), ln * 0.8, "square", 0.125), env_exp(ln * 0.8, 0.05, 0.002))
            add(out_arp, sig, (b * 16 + k) * ln, 1.0)

    # Drums: kick on 1 and 3, snare on 2 and 4, closed hats on the eighths.
    kick = mul(osc(lambda t: 130 * math.exp(-t * 30) + 45, 0.18), env_exp(0.18, 0.06))
    snare = mix(mul(highpass(noise(0.16, 20), 1200), env_exp(0.16, 0.045)),
                gain(mul(osc(lambda t: 220 - 200 * t, 0.16, "tri"), env_exp(0.16, 0.03)), 0.5))
    hat = mul(highpass(noise(0.04, 21), 6000), env_exp(0.04, 0.01))
    for b in range(bars):
        for k in range(4):
            t0 = (b * 4 + k) * beat
            add(out_drum, kick if k % 2 == 0 else snare, t0, 1.0 if k % 2 == 0 else 0.55)
        for k in range(8):
            add(out_drum, hat, (b * 8 + k) * e8, 0.28 if k % 2 else 0.18)
    # The last bar's fill: two extra snares.
    add(out_drum, snare, (bars * 4 - 0.5) * beat, 0.4)
    add(out_drum, snare, (bars * 4 - 0.25) * beat, 0.45)

    # Gentle low-pass of the pulses, settled over two passes so the loop seam stays clean.
    def loop_lowpass(x, c):
        y = lowpass(x + x, c)
        return y[len(x):]

    lead = loop_lowpass(out_lead, 4200)
    arp = loop_lowpass(out_arp, 3000)
    out = mix(gain(lead, 0.30), gain(out_bass, 0.42), gain(arp, 0.10), gain(out_drum, 0.40))
    return soft_clip(out, 1.2)


# ---------------------------------------------------------------------------

# name: (function, peak level in dBFS, loops)
SOUNDS = {
    "machinegun_shot.wav": (machinegun_shot, -3.0, False),
    "laser_hum.wav": (laser_hum, -9.0, True),
    "missile_launch.wav": (missile_launch, -1.0, False),
    "explosion.wav": (explosion, -2.0, False),
    "antiair_shot.wav": (antiair_shot, -3.0, False),
    "collector_beam.wav": (collector_beam, -10.0, True),
    "coin_pickup.wav": (coin_pickup, -5.0, False),
    "purchase.wav": (purchase, -1.0, False),
    "build_place.wav": (build_place, -3.0, False),
    "button_click.wav": (button_click, -2.0, False),
    "refuse.wav": (refuse, -4.0, False),
    "life_lost.wav": (life_lost, -2.0, False),
    "win.wav": (win, -1.5, False),
    "lose.wav": (lose, -3.0, False),
    "music_loop.wav": (music_loop, -6.0, True),
}


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else ROOT
    os.makedirs(out_dir, exist_ok=True)
    for name, (fn, level, loops) in SOUNDS.items():
        x = normalise(fn(), level)
        write_wav(name, x, out_dir)
        print(f"{name:22s} {len(x) / SR:6.3f} s  peak {level:+.0f} dBFS  {'loop' if loops else ''}")


if __name__ == "__main__":
    main()
