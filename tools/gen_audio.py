#!/usr/bin/env python3
"""Synthesizes every sound clip and music loop of the game into assets/resources/.

Run it from anywhere: `python3 tools/gen_audio.py`. The Python standard library and Debian's
`oggenc` (vorbis-tools, installed by scripts/install-deps); the output is committed, so the
game needs nothing of this at build time. The same seed gives the same bytes (each Ogg stream
gets a fixed serial number), so re-running it changes nothing unless the recipes change.

Clips are 22050 Hz mono. Each is encoded as Ogg Vorbis and kept as 16-bit WAV only where the
Ogg file would not be smaller (the tiniest effects); the old file of the other kind is
removed. Effects are short and dry; the ambient jungle beds and the music loops are a few
seconds long and loop cleanly (they start and end silent on the beat).
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "resources")
rng = random.Random(1122)


OGG_QUALITY = "3"  # oggenc's scale, -1 to 10: about 56 kbit/s for 22050 Hz mono
serial = 1000  # each Ogg stream's serial number, counted up per clip so the bytes repeat


def encode_ogg(wav_path, ogg_path):
    """Encodes a WAV file as Ogg Vorbis with a fixed serial number; exits on a failure."""
    global serial
    serial += 1
    try:
        subprocess.run(["oggenc", "--quiet", "-q", OGG_QUALITY, "-s", str(serial), "-o", ogg_path, wav_path],
                       check=True)
    except (OSError, subprocess.CalledProcessError) as e:
        sys.exit("gen_audio: oggenc failed for %s (%s); scripts/install-deps installs vorbis-tools" % (ogg_path, e))


def write(path, samples):
    """Writes float samples in [-1, 1] under assets/resources/<path>: .ogg, or .wav where smaller."""
    base = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(base), exist_ok=True)
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = 0.85 / peak if peak > 0.85 else 1.0
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "clip.wav")
        ogg = os.path.join(tmp, "clip.ogg")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(frames)
        encode_ogg(wav, ogg)
        keep, drop = (".ogg", ".wav") if os.path.getsize(ogg) < os.path.getsize(wav) else (".wav", ".ogg")
        shutil.copyfile(ogg if keep == ".ogg" else wav, base + keep)
    if os.path.exists(base + drop):
        os.remove(base + drop)


def n(seconds):
    return int(seconds * RATE)


def env(i, total, attack=0.01, release=0.1):
    """A linear attack and release envelope over `total` samples (times in seconds)."""
    a, r = max(1, n(attack)), max(1, n(release))
    if i < a:
        return i / a
    if i > total - r:
        return max(0.0, (total - i) / r)
    return 1.0


def tone(freq, seconds, shape="sine", vol=1.0, attack=0.01, release=0.1, glide=None):
    out = []
    total = n(seconds)
    phase = 0.0
    for i in range(total):
        f = freq if glide is None else freq + (glide - freq) * i / total
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase)
        elif shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
        elif shape == "saw":
            v = 2.0 * ((phase / (2 * math.pi)) % 1.0) - 1.0
        else:  # triangle
            v = 2.0 * abs(2.0 * ((phase / (2 * math.pi)) % 1.0) - 1.0) - 1.0
        out.append(v * vol * env(i, total, attack, release))
    return out


def noise(seconds, vol=1.0, attack=0.005, release=0.1, lowpass=0.3):
    """Filtered white noise; `lowpass` in (0, 1]: smaller is darker."""
    out, y = [], 0.0
    total = n(seconds)
    for i in range(total):
        y += lowpass * (rng.uniform(-1, 1) - y)
        out.append(y * vol * env(i, total, attack, release))
    return out


def mix(*tracks):
    length = max(len(t) for t in tracks)
    out = [0.0] * length
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def at(track, seconds, length):
    """Places `track` at a time offset inside a silent track of `length` samples."""
    out = [0.0] * length
    start = n(seconds)
    for i, v in enumerate(track):
        if 0 <= start + i < length:
            out[start + i] += v
    return out


def growl(base, seconds, rough=0.6, vol=1.0, glide=None):
    """An animal voice: a buzzy saw with a wobbling pitch and breath noise."""
    total = n(seconds)
    out, phase = [], 0.0
    breath = noise(seconds, vol=rough * 0.5, lowpass=0.15)
    for i in range(total):
        t = i / RATE
        f = base if glide is None else base + (glide - base) * i / total
        f *= 1.0 + 0.04 * math.sin(2 * math.pi * 7 * t) + 0.02 * rng.uniform(-1, 1)
        phase += 2 * math.pi * f / RATE
        v = 2.0 * ((phase / (2 * math.pi)) % 1.0) - 1.0
        out.append((v * 0.6 + breath[i]) * vol * env(i, total, 0.05, seconds * 0.4))
    return out


NOTE = {name: 440.0 * 2 ** ((i - 9) / 12) for i, name in enumerate(
    ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def note(name, octave):
    return NOTE[name] * 2 ** (octave - 4)


def song(bpm, bars, chords, melody, bass_shape="triangle", lead_shape="square", drums=True):
    """A loop of `bars` 4/4 bars: one chord a bar, a melody of (beat, note, octave, beats)."""
    beat = 60.0 / bpm
    length = n(beat * 4 * bars)
    parts = []
    for b in range(bars):
        root, third, fifth = chords[b % len(chords)]
        for k, (nm, octv) in enumerate([root, third, fifth]):
            parts.append(at(tone(note(nm, octv), beat * 4, "sine", 0.12, 0.05, 0.3), b * 4 * beat, length))
        for q in range(4):
            parts.append(at(tone(note(root[0], 2), beat * 0.9, bass_shape, 0.35, 0.01, 0.1), (b * 4 + q) * beat, length))
        if drums:
            for q in range(4):
                kick = tone(90, 0.12, "sine", 0.6, 0.001, 0.1, glide=40)
                parts.append(at(kick, (b * 4 + q) * beat, length))
                parts.append(at(noise(0.05, 0.18, 0.001, 0.04, 0.9), (b * 4 + q + 0.5) * beat, length))
    for start, nm, octv, beats in melody:
        parts.append(at(tone(note(nm, octv), beat * beats * 0.95, lead_shape, 0.1, 0.01, 0.08), start * beat, length))
    return mix(*parts)[:length]


def main():
    # Button click.
    write("SFX/Jump", mix(tone(1200, 0.06, "square", 0.4, 0.001, 0.05, glide=700), noise(0.03, 0.2, 0.001, 0.02, 0.9)))
    # The menu's Play: a big cat roar.
    write("SFX/Roar", growl(95, 1.4, rough=0.9, vol=1.0, glide=70))
    # Two swipes for the attack.
    write("SFX/Attack/0", mix(noise(0.25, 0.9, 0.005, 0.2, 0.6), growl(160, 0.25, 0.5, 0.5)))
    write("SFX/Attack/1", mix(noise(0.3, 0.9, 0.005, 0.25, 0.45), growl(130, 0.3, 0.6, 0.6)))
    write("SFX/DeathSFX/Lioness", growl(180, 1.6, rough=0.4, vol=1.0, glide=60))
    write("SFX/Popsound", mix(tone(600, 0.12, "sine", 0.8, 0.001, 0.1, glide=1400), noise(0.02, 0.3, 0.001, 0.015, 0.9)))
    write("SFX/Ibex&DeerSound", growl(420, 0.6, rough=0.3, vol=0.8, glide=300))
    write("SFX/RhinoSound", growl(70, 0.9, rough=1.0, vol=1.0, glide=55))
    write("SFX/RabbitSound", mix(tone(1800, 0.15, "sine", 0.5, 0.005, 0.1, glide=2400), noise(0.1, 0.2)))
    trumpet = mix(growl(300, 1.2, rough=0.3, vol=0.8, glide=420), tone(600, 1.2, "saw", 0.2, 0.05, 0.5, glide=840))
    write("SFX/ElephantSound", trumpet)
    # Ambient jungle beds: wind, insects and a few bird calls.
    for k in (1, 2, 3):
        length = n(6.0)
        bed = [0.0] * length
        wind = noise(6.0, 0.25, 1.0, 1.0, 0.02)
        for i in range(length):
            bed[i] += wind[i] * (0.6 + 0.4 * math.sin(2 * math.pi * i / length))
        parts = [bed]
        for _ in range(4 + 2 * k):
            start = rng.uniform(0.3, 5.0)
            f = rng.uniform(1800, 3600)
            chirp = tone(f, rng.uniform(0.08, 0.2), "sine", 0.25, 0.01, 0.05, glide=f * rng.uniform(0.7, 1.4))
            parts.append(at(chirp, start, length))
        write("SFX/jungle%d" % k, mix(*parts)[:length])
    # Music loops.
    am = (("A", 3), ("C", 4), ("E", 4))
    f_ = (("F", 3), ("A", 3), ("C", 4))
    c_ = (("C", 3), ("E", 3), ("G", 3))
    g_ = (("G", 3), ("B", 3), ("D", 4))
    menu_melody = [(0, "E", 5, 1), (1, "A", 4, 1), (2, "C", 5, 2), (4, "F", 5, 1), (5, "E", 5, 1), (6, "C", 5, 2),
                   (8, "G", 5, 2), (10, "E", 5, 2), (12, "D", 5, 1), (13, "B", 4, 1), (14, "G", 4, 2)]
    write("Music/Menu", song(92, 4, [am, f_, c_, g_], menu_melody, lead_shape="triangle", drums=False))
    level_melody = [(b * 4 + s, nm, 4, 0.5) for b in range(8) for s, nm in ((0, "A"), (1.5, "C"), (2.5, "E"))]
    write("Music/Level", song(100, 8, [am, am, f_, g_], level_melody, lead_shape="triangle"))
    race_melody = [(b * 2 + s, nm, 5, 0.25) for b in range(16) for s, nm in ((0, "E"), (0.5, "G"), (1, "A"), (1.5, "G"))]
    write("Music/Race", song(140, 8, [am, g_, f_, g_], race_melody, bass_shape="saw"))
    write("Music/Win", song(120, 2, [c_, g_], [(0, "C", 5, 1), (1, "E", 5, 1), (2, "G", 5, 1), (3, "C", 6, 3)], drums=False))
    write("Music/Lose", song(70, 2, [am, f_], [(0, "E", 5, 1), (1, "D", 5, 1), (2, "C", 5, 1), (3, "A", 4, 3)], drums=False))


if __name__ == "__main__":
    main()
