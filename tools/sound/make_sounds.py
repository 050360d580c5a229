#!/usr/bin/python3
"""Makes the game's music loops and sound effects as MP3 files.

The samples are synthesised here (plain Python, no extra modules) and written as WAV; sox then adds the room
(reverb), evens the level and encodes the MP3 (Debian's libsox-fmt-mp3). The output is deterministic: the same
script makes the same files.

    /usr/bin/python3 tools/sound/make_sounds.py [output-directory]   (default: resources/Sound)
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100
TAU = 2.0 * math.pi


# --- notes -----------------------------------------------------------------------------------------------

NOTE_INDEX = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7,
              "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}


def hz(note):
    """Frequency of a note name such as "A4" or "C#3"."""
    name, octave = note[:-1], int(note[-1])
    semitone = NOTE_INDEX[name] + 12 * (octave + 1)
    return 440.0 * 2.0 ** ((semitone - 69) / 12.0)


# --- a mono or stereo float buffer --------------------------------------------------------------------------

class Track:
    def __init__(self, seconds, stereo=True):
        self.length = int(seconds * RATE)
        self.left = [0.0] * self.length
        self.right = [0.0] * self.length if stereo else None

    def add(self, start, samples, gain=1.0, pan=0.0):
        """Mixes mono `samples` in at `start` seconds; pan -1 left .. 1 right. Samples past the end wrap round,
        so a note that rings over the end of a loop continues at its start."""
        offset = int(start * RATE)
        lg = gain * math.cos((pan + 1.0) * math.pi / 4.0) * math.sqrt(2.0)
        rg = gain * math.sin((pan + 1.0) * math.pi / 4.0) * math.sqrt(2.0)
        left, right, n = self.left, self.right, self.length
        if right is None:
            for i, s in enumerate(samples):
                left[(offset + i) % n] += s * gain
        else:
            for i, s in enumerate(samples):
                j = (offset + i) % n
                left[j] += s * lg
                right[j] += s * rg

    def write(self, path):
        channels = 1 if self.right is None else 2
        peak = max(1e-9, max(abs(v) for v in self.left), max(abs(v) for v in (self.right or [0.0])))
        scale = 0.89 / peak
        with wave.open(path, "wb") as out:
            out.setnchannels(channels)
            out.setsampwidth(2)
            out.setframerate(RATE)
            frames = bytearray()
            for i in range(self.length):
                frames += struct.pack("<h", int(self.left[i] * scale * 32767))
                if channels == 2:
                    frames += struct.pack("<h", int(self.right[i] * scale * 32767))
            out.writeframes(bytes(frames))


# --- voices: each returns a list of mono samples -------------------------------------------------------------

def envelope(n, attack, release, sustain_curve=0.0):
    """Linear attack and release (seconds); sustain_curve > 0 makes the body decay exponentially."""
    a, r = max(1, int(attack * RATE)), max(1, int(release * RATE))
    out = []
    for i in range(n):
        v = 1.0
        if i < a:
            v = i / a
        if i > n - r:
            v *= max(0.0, (n - i) / r)
        if sustain_curve > 0.0:
            v *= math.exp(-sustain_curve * i / RATE)
        out.append(v)
    return out


def tone(freq, seconds, shape="sine", attack=0.005, release=0.05, decay=0.0, vibrato=0.0, sweep_to=None):
    """A single oscillator note; `sweep_to` glides the pitch exponentially to that frequency."""
    n = int(seconds * RATE)
    env = envelope(n, attack, release, decay)
    phase = 0.0
    out = []
    for i in range(n):
        t = i / RATE
        f = freq if sweep_to is None else freq * (sweep_to / freq) ** (i / max(1, n - 1))
        if vibrato:
            f *= 1.0 + 0.006 * math.sin(TAU * vibrato * t)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            s = math.sin(TAU * p)
        elif shape == "square":
            s = 0.6 * (1.0 if p < 0.5 else -1.0) + 0.4 * math.sin(TAU * p)
        elif shape == "triangle":
            s = 4.0 * abs(p - 0.5) - 1.0
        elif shape == "saw":
            s = 2.0 * p - 1.0
        else:  # "bell": sine with inharmonic partials
            s = math.sin(TAU * p) + 0.5 * math.sin(TAU * p * 2.76) * math.exp(-6 * t) + 0.25 * math.sin(TAU * p * 5.4) * math.exp(-9 * t)
        out.append(s * env[i])
    return out


def pluck(freq, seconds, brightness=0.5, seed=1):
    """A plucked string (Karplus-Strong)."""
    rng = random.Random(seed + int(freq * 10))
    period = max(2, int(RATE / freq))
    ring = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    n = int(seconds * RATE)
    out = []
    damp = 0.5 + 0.49 * brightness
    for i in range(n):
        j = i % period
        nxt = ring[(j + 1) % period]
        value = ring[j]
        ring[j] = damp * value + (1.0 - damp) * nxt if brightness < 1.0 else 0.5 * (value + nxt)
        ring[j] *= 0.996
        out.append(value)
    fade = envelope(n, 0.001, 0.03)
    return [s * fade[i] for i, s in enumerate(out)]


def pad(freqs, seconds, attack=0.3, release=0.4):
    """A soft chord: two slightly detuned triangles per note."""
    n = int(seconds * RATE)
    env = envelope(n, attack, release)
    out = [0.0] * n
    for f in freqs:
        for detune in (0.997, 1.003):
            phase = random.Random(int(f)).random()
            step = f * detune / RATE
            for i in range(n):
                phase += step
                p = phase % 1.0
                out[i] += (4.0 * abs(p - 0.5) - 1.0) * env[i]
    scale = 1.0 / (2 * len(freqs))
    return [s * scale for s in out]


def noise(seconds, seed, color=0.0, attack=0.001, release=0.02, decay=0.0):
    """Noise; color 0 is white, towards 1 darker (one-pole low-pass), towards -1 brighter (high-pass)."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    env = envelope(n, attack, release, decay)
    out, low, prev = [], 0.0, 0.0
    for i in range(n):
        w = rng.uniform(-1.0, 1.0)
        if color >= 0.0:
            low += (1.0 - color * 0.97) * (w - low)
            s = low * (1.0 + 3.0 * color)
        else:
            s = (w - prev) * 0.5
            prev = w
        out.append(s * env[i])
    return out


def kick(seconds=0.35):
    return tone(110, seconds, "sine", attack=0.001, release=0.05, decay=9.0, sweep_to=42)


def snare(seed):
    body = tone(190, 0.18, "triangle", attack=0.001, release=0.03, decay=18.0)
    rattle = noise(0.2, seed, color=-0.5, decay=14.0)
    return [a * 0.6 + b for a, b in zip(body + [0.0] * 2000, rattle)]


def hat(seed):
    return noise(0.05, seed, color=-1.0, decay=60.0)


def mix(*parts):
    n = max(len(samples) for _, samples in parts)
    out = [0.0] * n
    for gain, samples in parts:
        for i, s in enumerate(samples):
            out[i] += gain * s
    return out


def sequence(steps):
    """Notes one after another: steps of (voice samples) joined end to end."""
    out = []
    for samples in steps:
        out.extend(samples)
    return out


def mix_at(parts):
    """parts: (start seconds, gain, samples)."""
    n = max(int(start * RATE) + len(s) for start, _, s in parts)
    out = [0.0] * n
    for start, gain, samples in parts:
        o = int(start * RATE)
        for i, s in enumerate(samples):
            out[o + i] += gain * s
    return out


# --- music loops ---------------------------------------------------------------------------------------------

def chord_notes(root, kind, octave):
    intervals = {"maj": (0, 4, 7), "min": (0, 3, 7), "sus": (0, 5, 7), "maj7": (0, 4, 7, 11), "min7": (0, 3, 7, 10)}[kind]
    base = hz(root + str(octave))
    return [base * 2 ** (i / 12.0) for i in intervals]


def compose(bpm, bars, progression, melody, style):
    """A loop of `bars` bars in 4/4. progression: one (root, kind) per bar; melody: (beat, length, note) over
    the whole loop. style picks the accompaniment: "hall" (arpeggios and pads), "battle" (drums, driving bass,
    power chords)."""
    beat = 60.0 / bpm
    seconds = bars * 4 * beat
    track = Track(seconds)
    for bar, (root, kind) in enumerate(progression):
        start = bar * 4 * beat
        notes = chord_notes(root, kind, 3 if style == "hall" else 3)
        bass = hz(root + "2")
        if style == "hall":
            track.add(start, pad(notes, 4 * beat, attack=0.4, release=0.6), gain=0.55, pan=0.0)
            arpeggio = notes + [notes[0] * 2, notes[1] * 2, notes[0] * 2] + notes[1:2]
            for k in range(8):
                track.add(start + k * beat / 2, pluck(arpeggio[k % len(arpeggio)] * 2, beat * 1.5, 0.6, k), gain=0.35,
                          pan=-0.4 if k % 2 else 0.4)
            track.add(start, tone(bass, 2 * beat, "triangle", 0.01, 0.2), gain=0.5)
            track.add(start + 2 * beat, tone(bass * 1.5, 2 * beat, "triangle", 0.01, 0.2), gain=0.4)
        else:
            track.add(start, pad([n * 2 for n in notes], 4 * beat, attack=0.05, release=0.3), gain=0.3, pan=0.2)
            for k in range(8):
                note = bass * (2 if k in (3, 7) else 1)
                track.add(start + k * beat / 2, tone(note, beat / 2 * 0.9, "square", 0.003, 0.04, 4.0), gain=0.32, pan=-0.1)
            for k in range(4):
                track.add(start + k * beat, kick(), gain=0.9)
                if k in (1, 3):
                    track.add(start + k * beat, snare(bar * 4 + k), gain=0.45, pan=0.1)
            for k in range(8):
                track.add(start + k * beat / 2 + beat / 4, hat(bar * 8 + k), gain=0.25, pan=0.5)
            if bar % 2 == 1:
                track.add(start + 3.5 * beat, noise(beat / 2, bar, color=-0.3, decay=6.0), gain=0.25, pan=-0.5)
    lead_shape = "bell" if style == "hall" else "square"
    for beat_at, length, note in melody:
        samples = tone(hz(note), length * beat, lead_shape, 0.01, 0.08, 1.5 if style == "hall" else 0.6, vibrato=5.0)
        track.add(beat_at * beat, samples, gain=0.42 if style == "hall" else 0.3, pan=0.15)
    return track


def melody_from(pattern, notes):
    """pattern: (beat, length) pairs; notes: the note names, one per pair."""
    return [(b, l, n) for (b, l), n in zip(pattern, notes)]


MUSIC = {
    "HallBg": lambda: compose(
        92, 8,
        [("C", "maj"), ("A", "min"), ("F", "maj"), ("G", "maj"), ("C", "maj"), ("E", "min"), ("F", "maj"), ("G", "sus")],
        melody_from([(0, 1.5), (1.5, 0.5), (2, 2), (4, 1), (5, 1), (6, 2), (8, 1.5), (9.5, 0.5), (10, 2), (12, 3),
                     (16, 1.5), (17.5, 0.5), (18, 2), (20, 1), (21, 1), (22, 2), (24, 1), (25, 1), (26, 2), (28, 4)],
                    ["E5", "D5", "C5", "E5", "G5", "A5", "A5", "G5", "F5", "D5",
                     "E5", "G5", "C6", "B5", "G5", "E5", "F5", "A5", "G5", "G5"]),
        "hall"),
    "GameBg1": lambda: compose(
        128, 8,
        [("A", "min"), ("A", "min"), ("F", "maj"), ("G", "maj"), ("A", "min"), ("C", "maj"), ("D", "min"), ("E", "maj")],
        melody_from([(0, 0.5), (0.5, 0.5), (1, 1), (2, 1), (3, 1), (4, 0.5), (4.5, 0.5), (5, 1), (6, 2),
                     (8, 1), (9, 1), (10, 1), (11, 1), (12, 2), (14, 2),
                     (16, 0.5), (16.5, 0.5), (17, 1), (18, 1), (19, 1), (20, 1), (21, 1), (22, 2),
                     (24, 1), (25, 1), (26, 1), (27, 1), (28, 2), (30, 2)],
                    ["A4", "B4", "C5", "E5", "D5", "C5", "B4", "A4", "E4",
                     "F4", "A4", "C5", "A4", "B4", "D5",
                     "A4", "B4", "C5", "E5", "G5", "E5", "C5", "E5",
                     "F5", "E5", "D5", "C5", "B4", "G#4"]),
        "battle"),
    "GameBg2": lambda: compose(
        120, 8,
        [("D", "min"), ("Bb", "maj"), ("F", "maj"), ("C", "maj"), ("D", "min"), ("Bb", "maj"), ("G", "min"), ("A", "maj")],
        melody_from([(0, 1), (1, 1), (2, 1.5), (3.5, 0.5), (4, 2), (6, 2), (8, 1), (9, 1), (10, 1), (11, 1), (12, 4),
                     (16, 1), (17, 1), (18, 1.5), (19.5, 0.5), (20, 2), (22, 2), (24, 1), (25, 1), (26, 2), (28, 4)],
                    ["D5", "F5", "A5", "G5", "F5", "D5", "C5", "D5", "E5", "F5", "C5",
                     "D5", "F5", "A5", "C6", "Bb5", "F5", "G5", "Bb5", "A5", "C#5"]),
        "battle"),
    "GameBg3": lambda: compose(
        140, 8,
        [("E", "min"), ("F", "maj"), ("E", "min"), ("D", "maj"), ("C", "maj"), ("D", "maj"), ("B", "min"), ("E", "sus")],
        melody_from([(0, 0.5), (0.5, 0.5), (1, 0.5), (1.5, 0.5), (2, 2), (4, 0.5), (4.5, 0.5), (5, 1), (6, 2),
                     (8, 1), (9, 1), (10, 2), (12, 1), (13, 1), (14, 2),
                     (16, 0.5), (16.5, 0.5), (17, 0.5), (17.5, 0.5), (18, 2), (20, 1), (21, 1), (22, 2),
                     (24, 1), (25, 1), (26, 1), (27, 1), (28, 4)],
                    ["E5", "F5", "G5", "B5", "E5", "F5", "E5", "D5", "C5",
                     "E5", "G5", "B5", "A5", "G5", "F#5",
                     "E5", "F5", "G5", "B5", "E6", "D6", "B5", "A5",
                     "G5", "F#5", "E5", "D5", "E5"]),
        "battle"),
}


# --- effects -------------------------------------------------------------------------------------------------

def arpeggio(notes, step, length, shape="bell", gain_fall=0.0):
    return mix_at([(i * step, 1.0 - gain_fall * i, tone(hz(n), length, shape, 0.003, 0.1, 3.0)) for i, n in enumerate(notes)])


def click(freq, seconds=0.06):
    return mix((1.0, tone(freq, seconds, "sine", 0.001, 0.03, 30.0, sweep_to=freq * 0.7)),
               (0.3, noise(0.01, int(freq), color=-0.5)))


def whoosh(seconds, seed, bright=0.2):
    return noise(seconds, seed, color=bright, attack=seconds * 0.4, release=seconds * 0.5)


def slash(seed, pitch):
    return mix((0.8, whoosh(0.22, seed, -0.2)), (0.5, tone(pitch, 0.2, "saw", 0.01, 0.1, 12.0, sweep_to=pitch * 0.5)))


def impact(seed, low=70):
    return mix((1.0, tone(low * 2, 0.4, "sine", 0.001, 0.1, 8.0, sweep_to=low)), (0.6, noise(0.3, seed, 0.6, decay=10.0)))


def fanfare(notes, step=0.12, hold=0.6):
    parts = [(i * step, 0.8, tone(hz(n), step * 1.1, "square", 0.005, 0.03, 1.0)) for i, n in enumerate(notes[:-1])]
    parts.append((len(notes[:-1]) * step, 1.0, tone(hz(notes[-1]), hold, "square", 0.005, 0.25, 1.5, vibrato=6.0)))
    return mix_at(parts)


EFFECTS = {
    "ClickCustomButton": lambda: click(1200),
    "ClickBattleButton": lambda: mix_at([(0, 1.0, click(900)), (0.05, 0.7, click(1400))]),
    "ClickAchieveLevelButton": lambda: arpeggio(["E6", "B6"], 0.06, 0.25),
    "UpgradeTowerSuccess": lambda: mix((0.7, arpeggio(["C5", "E5", "G5", "C6"], 0.08, 0.4)), (0.5, impact(3, 110))),
    "UpgradeTowerFailure": lambda: mix_at([(0, 1.0, tone(hz("E4"), 0.18, "square", 0.005, 0.05)),
                                           (0.2, 1.0, tone(hz("C4"), 0.35, "square", 0.005, 0.15))]),
    "ClickSelectHero": lambda: mix((1.0, arpeggio(["G5", "D6"], 0.07, 0.2)), (0.4, whoosh(0.2, 5, -0.3))),
    "ClickDeselectHero": lambda: arpeggio(["D6", "G5"], 0.07, 0.2),
    "BuyHeroSuccess": lambda: fanfare(["C5", "E5", "G5", "C6"], 0.1, 0.7),
    "ClickTalentItem": lambda: click(1600, 0.05),
    "ClickLearnTalent": lambda: arpeggio(["A5", "C#6", "E6", "A6"], 0.06, 0.45),
    "ClickCompleteTask": lambda: mix((1.0, arpeggio(["G5", "B5", "D6"], 0.07, 0.35)), (0.3, click(2000))),
    "TaskRewardHint": lambda: arpeggio(["E6", "G6", "E6", "C7"], 0.09, 0.3),
    "BuyCoinSuccess": lambda: mix_at([(i * 0.07, 1.0, tone(hz(n), 0.25, "bell", 0.001, 0.1, 6.0))
                                      for i, n in enumerate(["B6", "E7", "B6", "E7", "G#7"])]),
    "ClickHeroIcon": lambda: mix((1.0, click(700)), (0.6, tone(hz("A5"), 0.15, "bell", 0.002, 0.08, 8.0))),
    "ClickDestAddr": lambda: mix((1.0, tone(hz("C6"), 0.12, "sine", 0.002, 0.05, 10.0)), (0.5, click(1800))),
    "DestAddrError": lambda: tone(180, 0.3, "square", 0.005, 0.05, 2.0, sweep_to=140),
    "FireAttack": lambda: mix((1.0, noise(1.1, 11, 0.7, attack=0.05, release=0.4)),
                              (0.5, mix_at([(i * 0.09, 1.0, noise(0.08, 40 + i, -0.2, decay=30.0)) for i in range(10)])),
                              (0.6, impact(12, 60))),
    "FreezeAttack": lambda: mix((0.8, mix_at([(i * 0.05, 0.9, tone(2400 + 300 * (i % 4), 0.5, "sine", 0.005, 0.3, 5.0))
                                               for i in range(10)])),
                                (0.4, noise(0.9, 13, -0.8, attack=0.1, release=0.5))),
    "FreezeAttackEnd": lambda: mix_at([(i * 0.04, 1.0, noise(0.06, 60 + i, -0.6, decay=30.0)) for i in range(8)]),
    "ThunderAttack": lambda: mix((1.0, noise(0.25, 14, -0.4, decay=12.0)), (0.6, tone(3000, 0.2, "saw", 0.001, 0.1, 20.0, sweep_to=400))),
    "ThunderAttackEnd": lambda: mix((1.0, impact(15, 45)), (0.8, noise(1.2, 16, 0.8, attack=0.01, release=0.8, decay=2.5))),
    "ClarionAttack": lambda: fanfare(["G4", "C5", "E5", "G5", "C5", "G5"], 0.14, 0.9),
    "TowerDestoried": lambda: mix((1.0, impact(17, 50)),
                                  (0.7, mix_at([(0.1 + i * 0.06, 1.0 - i * 0.08, noise(0.12, 80 + i, 0.4, decay=15.0)) for i in range(10)]))),
    "GameStart": lambda: mix((0.8, fanfare(["C5", "C5", "G5", "C6"], 0.16, 0.8)), (0.5, impact(18, 80))),
    "HeroRebackBlood": lambda: arpeggio(["C6", "E6", "G6", "C7"], 0.07, 0.5, "sine"),
    "HeroUpgradeLevel": lambda: mix((1.0, fanfare(["E5", "G5", "B5", "E6"], 0.09, 0.6)), (0.3, whoosh(0.6, 19, -0.5))),
    "KnightAttack1": lambda: mix((1.0, slash(20, 900)), (0.6, mix_at([(0.08, 1.0, tone(2800, 0.2, "bell", 0.001, 0.1, 10.0))]))),
    "KnightAttack2": lambda: mix((1.0, slash(21, 700)), (0.7, mix_at([(0.1, 1.0, impact(22, 90))]))),
    "KnightSkillAttack1": lambda: mix((1.0, whoosh(0.5, 23, 0.0)), (0.8, mix_at([(0.3, 1.0, impact(24, 55))])),
                                      (0.4, tone(300, 0.7, "saw", 0.05, 0.3, 3.0, sweep_to=900))),
    "KnightSkillAttack2": lambda: mix((0.9, arpeggio(["G5", "B5", "D6", "G6"], 0.06, 0.6, "sine")), (0.3, whoosh(0.6, 25, -0.6))),
    "KnightIdle": lambda: mix_at([(0, 1.0, noise(0.05, 26, -0.3, decay=40.0)), (0.3, 1.0, noise(0.05, 27, -0.3, decay=40.0))]),
    "BerserkerAttack1": lambda: mix((1.0, slash(28, 500)), (0.9, mix_at([(0.06, 1.0, impact(29, 70))]))),
    "BerserkerSkillAttack1": lambda: mix((1.0, mix_at([(i * 0.11, 1.0, slash(30 + i, 450 + 40 * i)) for i in range(6)])),
                                         (0.6, mix_at([(0.6, 1.0, impact(37, 50))]))),
    "BerserkerSkillAttack2": lambda: mix((1.0, tone(140, 0.7, "saw", 0.02, 0.3, 2.0, vibrato=9.0, sweep_to=90)),
                                         (0.5, noise(0.7, 38, 0.5, attack=0.05, release=0.3))),
    "AssassinatorAttack1": lambda: slash(39, 1400),
    "AssassinatorAttack2": lambda: mix_at([(0, 1.0, slash(40, 1300)), (0.12, 0.8, slash(41, 1600))]),
    "AssassinatorSkillAttack1": lambda: mix((1.0, mix_at([(i * 0.07, 0.9, slash(42 + i, 1000 + 120 * i)) for i in range(7)])),
                                            (0.4, whoosh(0.7, 50, -0.4))),
    "AssassinatorSkillAttack2": lambda: mix((1.0, noise(0.8, 51, 0.3, attack=0.02, release=0.6, decay=3.0)),
                                            (0.4, tone(600, 0.6, "sine", 0.01, 0.3, 3.0, sweep_to=200))),
    "SoldierDead": lambda: mix((1.0, tone(400, 0.2, "triangle", 0.002, 0.08, 8.0, sweep_to=150)), (0.5, noise(0.1, 52, 0.3, decay=25.0))),
    "WinStar1": lambda: tone(hz("E6"), 0.6, "bell", 0.001, 0.3, 4.0),
    "WinStar2": lambda: tone(hz("G6"), 0.6, "bell", 0.001, 0.3, 4.0),
    "WinStar3": lambda: mix((1.0, tone(hz("C7"), 0.8, "bell", 0.001, 0.4, 3.0)), (0.4, tone(hz("E7"), 0.8, "bell", 0.001, 0.4, 3.0))),
    "WinCoin": lambda: mix_at([(i * 0.06, 1.0, tone(hz(n), 0.2, "bell", 0.001, 0.1, 8.0)) for i, n in enumerate(["B6", "E7", "G#7"])]),
    "SelectCardTimer": lambda: click(2200, 0.04),
    "SelectCard": lambda: mix((1.0, whoosh(0.18, 53, -0.3)), (0.6, click(1000))),
    "RewardCard": lambda: arpeggio(["C6", "G6", "C7"], 0.08, 0.5),
    "GameWin": lambda: fanfare(["C5", "E5", "G5", "C6", "E6", "G6", "C7"], 0.11, 1.2),
    "GameLost": lambda: mix_at([(i * 0.28, 1.0, tone(hz(n), 0.45, "triangle", 0.01, 0.2, 1.5)) for i, n in enumerate(["G4", "F4", "Eb4", "C4"])]),
    "HeroDead": lambda: mix((1.0, tone(300, 0.9, "saw", 0.01, 0.4, 2.0, sweep_to=60)), (0.4, impact(54, 50))),
    "HeroRelive": lambda: mix((1.0, tone(200, 0.8, "sine", 0.05, 0.3, 1.0, sweep_to=800)), (0.6, arpeggio(["C6", "E6", "G6"], 0.15, 0.5, "sine"))),
    "BuyPropSuccess": lambda: mix((1.0, arpeggio(["A5", "E6", "A6"], 0.06, 0.35)), (0.3, click(2400))),
    "GameStartHint": lambda: mix_at([(0, 1.0, tone(hz("A5"), 0.25, "bell", 0.001, 0.1, 5.0)),
                                     (0.3, 1.0, tone(hz("A5"), 0.25, "bell", 0.001, 0.1, 5.0)),
                                     (0.6, 1.0, tone(hz("E6"), 0.5, "bell", 0.001, 0.2, 4.0))]),
    "ResultGuideButtonClicked": lambda: click(1500, 0.07),
    "ResultGuideMessage": lambda: arpeggio(["D6", "F#6", "A6"], 0.05, 0.3, "sine"),
    "PropRoll": lambda: mix((1.0, click(900, 0.04)), (0.5, whoosh(0.1, 55, -0.5))),
    "ClickDailyReward": lambda: mix((1.0, arpeggio(["E6", "G#6", "B6", "E7"], 0.05, 0.4)), (0.3, click(1800))),
    "OpenLuckBox": lambda: mix((1.0, mix_at([(0, 1.0, noise(0.15, 56, 0.5, decay=15.0))])),
                               (0.9, mix_at([(0.15, 1.0, arpeggio(["C6", "E6", "G6", "C7", "E7"], 0.06, 0.5))]))),
}


# --- output --------------------------------------------------------------------------------------------------

def encode(wav_path, mp3_path, bitrate, room):
    effects = ["reverb", "25", "50", "60"] if room else []
    subprocess.run(["sox", "-q", wav_path, "-C", str(bitrate), mp3_path] + effects + ["highpass", "25", "norm", "-1"], check=True)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources", "Sound")
    os.makedirs(out_dir, exist_ok=True)
    only = set(sys.argv[2:])
    random.seed(7)
    with tempfile.TemporaryDirectory() as scratch:
        for name, make in sorted(MUSIC.items()):
            if only and name not in only:
                continue
            wav = os.path.join(scratch, name + ".wav")
            make().write(wav)
            encode(wav, os.path.join(out_dir, name + ".mp3"), 96, True)
            print("music", name)
        for name, make in sorted(EFFECTS.items()):
            if only and name not in only:
                continue
            samples = make()
            track = Track(len(samples) / RATE + 0.02, stereo=False)
            track.add(0.0, samples)
            wav = os.path.join(scratch, name + ".wav")
            track.write(wav)
            encode(wav, os.path.join(out_dir, name + ".mp3"), 64, False)
            print("effect", name)


if __name__ == "__main__":
    main()
