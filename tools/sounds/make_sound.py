#!/usr/bin/env python3
"""Turns one sound recipe into a WAV file (16-bit PCM, mono).

A recipe is a text file of statements, one a line; a word starting with '#' starts a comment.
A recipe is of one of three kinds.

Effects place tones and noise bursts on a timeline; they are mixed:
    tone AT LENGTH WAVE FREQ [gain=DB] [attack=S] [release=S] [| SOX EFFECTS...]
    noise AT LENGTH COLOUR [gain=DB] [attack=S] [release=S] [| SOX EFFECTS...]
  WAVE is a sox synth wave (sine square triangle sawtooth trapezium pluck), FREQ a number in Hz
  or a note name (A4, C#5, Bb3); FREQ1~FREQ2 sweeps exponentially. COLOUR: white pink brown.

Music plays note lists on instruments; every instrument's list must add up to the same number
of beats, so that the piece loops without a seam:
    tempo BPM
    instrument NAME WAVE|COLOUR [gain=DB] [attack=S] [release=S] [| SOX EFFECTS...]
    play NAME [*N] NOTE:BEATS ...
  NOTE "r" is a rest; a noise instrument (drums) takes "x" for a hit. "*N" plays the line's
  notes N times. Lines of one instrument follow on from each other.

Speech speaks one line with espeak-ng:
    say VOICE SPEED PITCH TEXT...

Any kind may add:
    rate HZ             sample rate of the file (default 44100)
    master EFFECTS...   sox effects on the whole mix, before levelling
    loudness DB         RMS level of the file (default -20 dBFS): every clip as loud as another
    level DB            highest peak of the file (default -1 dBFS); a loud clip stays below it

Usage: make_sound.py [--sox PATH] [--espeak PATH] RECIPE OUTPUT.wav
"""

import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

WAVES = {"sine", "square", "triangle", "sawtooth", "trapezium", "pluck"}
COLOURS = {"white": "whitenoise", "pink": "pinknoise", "brown": "brownnoise"}
REST = "rest"
NOTE_STEPS = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


class RecipeError(Exception):
    pass


def note_frequency(text):
    """Hz for a number or a note name such as A4, C#5 or Bb3 (equal temperament, A4 = 440)."""
    try:
        value = float(text)
    except ValueError:
        match = re.fullmatch(r"([A-G])([#b]?)(-?\d)", text)
        if not match:
            raise RecipeError(f"not a frequency or note: {text!r}")
        step = NOTE_STEPS[match.group(1)] + {"": 0, "#": 1, "b": -1}[match.group(2)]
        semitones = step + 12 * (int(match.group(3)) - 4)
        return 440.0 * 2.0 ** (semitones / 12.0)
    if value <= 0:
        raise RecipeError(f"frequency must be above 0: {text!r}")
    return value


def synth_frequency(wave, text):
    """The sox synth frequency argument: one frequency, or a sweep FROM~TO."""
    parts = text.split("~")
    if len(parts) > 2:
        raise RecipeError(f"a sweep has two ends: {text!r}")
    # Both join exponential sweeps; the smooth one ("/") drifts other waves than sine off zero.
    return ("/" if wave == "sine" else "-").join(f"{note_frequency(p):.3f}" for p in parts)


def positive(text, what):
    try:
        value = float(text)
    except ValueError:
        raise RecipeError(f"{what} is not a number: {text!r}") from None
    if value < 0 or not math.isfinite(value):
        raise RecipeError(f"{what} must not be negative: {text!r}")
    return value


class Voice:
    """How one sound is made: wave, gain, envelope and extra sox effects."""

    def __init__(self, source, options, effects):
        self.source = source  # "sine", "pluck", "whitenoise", ...
        self.gain = 0.0
        self.attack = 0.005
        self.release = 0.02
        self.effects = effects
        for option in options:
            key, sep, value = option.partition("=")
            if not sep or key not in ("gain", "attack", "release"):
                raise RecipeError(f"unknown option: {option!r}")
            if key == "gain":
                try:
                    self.gain = float(value)
                except ValueError:
                    raise RecipeError(f"gain is not a number: {value!r}") from None
            else:
                setattr(self, key, positive(value, key))

    def effect_chain(self, length, frequency):
        chain = ["synth", f"{length:.6f}", self.source]
        if frequency is not None:
            chain.append(frequency)
        # Fades shorter than the sound, so that very short notes still start and end softly.
        attack = min(self.attack, length / 2)
        release = min(self.release, length / 2)
        chain += ["fade", "q", f"{attack:.6f}", f"{length:.6f}", f"{release:.6f}"]
        chain += ["gain", f"{self.gain}"]
        return chain + self.effects


def split_effects(words):
    """Words before '|' and the sox effects after it."""
    if "|" in words:
        at = words.index("|")
        return words[:at], words[at + 1 :]
    return words, []


class Recipe:
    def __init__(self, path):
        self.rate = 44100
        self.level = -1.0
        self.loudness = -20.0
        self.master = []
        self.events = []  # (at, length, Voice, frequency or None)
        self.tempo = None
        self.instruments = {}  # name -> Voice
        self.parts = {}  # name -> [(frequency, REST, or None for a noise hit; beats)]
        self.speech = None  # (voice, speed, pitch, text)
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                # A comment starts with a '#' word, so that notes such as F#5 stay whole.
                words = re.split(r"(?:^|\s)#", line, maxsplit=1)[0].split()
                if not words:
                    continue
                try:
                    self.statement(words[0], words[1:])
                except RecipeError as e:
                    raise RecipeError(f"{path}:{number}: {e}") from None
        self.check(path)

    def statement(self, verb, args):
        if verb == "rate":
            self.rate = int(positive(self.one(args, verb), "rate"))
        elif verb == "level":
            self.level = float(self.one(args, verb))
        elif verb == "loudness":
            self.loudness = float(self.one(args, verb))
        elif verb == "master":
            self.master = args
        elif verb in ("tone", "noise"):
            args, effects = split_effects(args)
            if len(args) < 4:
                raise RecipeError(f"{verb} needs AT LENGTH {'WAVE FREQ' if verb == 'tone' else 'COLOUR'}")
            at = positive(args[0], "start")
            length = positive(args[1], "length")
            if length == 0:
                raise RecipeError("length must be above 0")
            if verb == "tone":
                if args[2] not in WAVES:
                    raise RecipeError(f"unknown wave: {args[2]!r}")
                voice = Voice(args[2], args[4:], effects)
                frequency = synth_frequency(args[2], args[3])
            else:
                if args[2] not in COLOURS:
                    raise RecipeError(f"unknown noise colour: {args[2]!r}")
                voice = Voice(COLOURS[args[2]], args[3:], effects)
                frequency = None
            self.events.append((at, length, voice, frequency))
        elif verb == "tempo":
            self.tempo = positive(self.one(args, verb), "tempo")
        elif verb == "instrument":
            args, effects = split_effects(args)
            if len(args) < 2 or (args[1] not in WAVES and args[1] not in COLOURS):
                raise RecipeError("instrument needs NAME WAVE or NAME COLOUR")
            source = COLOURS.get(args[1], args[1])
            self.instruments[args[0]] = Voice(source, args[2:], effects)
            self.parts.setdefault(args[0], [])
        elif verb == "play":
            if not args or args[0] not in self.instruments:
                raise RecipeError("play needs an instrument declared before")
            noise = self.instruments[args[0]].source in COLOURS.values()
            notes, times = args[1:], 1
            if notes and notes[0].startswith("*"):
                times = int(positive(notes[0][1:], "repeat count"))
                notes = notes[1:]
            line = []
            for note in notes:
                name, sep, beats = note.partition(":")
                if not sep:
                    raise RecipeError(f"a note is NOTE:BEATS: {note!r}")
                if name == "r":
                    frequency = REST
                elif noise:
                    if name != "x":
                        raise RecipeError(f"a noise instrument plays x (a hit) or r: {note!r}")
                    frequency = None
                else:
                    frequency = f"{note_frequency(name):.3f}"
                line.append((frequency, positive(beats, "beats")))
            self.parts[args[0]] += line * times
        elif verb == "say":
            if len(args) < 4:
                raise RecipeError("say needs VOICE SPEED PITCH TEXT")
            self.speech = (args[0], int(positive(args[1], "speed")), int(positive(args[2], "pitch")),
                           " ".join(args[3:]))
        else:
            raise RecipeError(f"unknown statement: {verb!r}")

    @staticmethod
    def one(args, verb):
        if len(args) != 1:
            raise RecipeError(f"{verb} takes one value")
        return args[0]

    def check(self, path):
        kinds = sum(bool(k) for k in (self.events, self.instruments, self.speech))
        if kinds != 1:
            raise RecipeError(f"{path}: a recipe is one of effect (tone/noise), music "
                              "(instrument/play) or speech (say)")
        if self.instruments:
            if self.tempo is None:
                raise RecipeError(f"{path}: music needs a tempo")
            beats = {name: round(sum(b for _, b in part), 6) for name, part in self.parts.items()}
            if len(set(beats.values())) != 1 or not next(iter(beats.values())):
                raise RecipeError(f"{path}: every instrument must play the same, non-zero "
                                  f"number of beats so the piece loops: {beats}")


class Maker:
    def __init__(self, sox, espeak, work):
        self.sox = sox
        self.espeak = espeak
        self.work = work
        self.count = 0
        self.notes = {}  # (instrument, frequency, seconds) -> file, notes repeat a lot

    def temp(self):
        self.count += 1
        return os.path.join(self.work, f"part{self.count}.wav")

    def run(self, command):
        if command[0] == self.sox:
            # Repeatable: noise and dither from a fixed seed, so a recipe always makes one file.
            command = [self.sox, "-R"] + command[1:]
        env = None
        if command[0] == self.espeak:
            # espeak-ng sets up the sound server's client even when it writes a file: its cookie
            # and runtime folder go to the work folder, not the user's home or /tmp.
            env = dict(os.environ, HOME=self.work, XDG_CONFIG_HOME=self.work,
                       XDG_RUNTIME_DIR=self.work, TMPDIR=self.work)
        result = subprocess.run(command, capture_output=True, text=True, env=env)
        if result.returncode != 0:
            raise RecipeError(f"{' '.join(command)} failed: {result.stderr.strip()}")

    def float_out(self, rate):
        # Parts are kept as floating point so that mixing cannot clip before the final levelling.
        return ["-r", str(rate), "-c", "1", "-e", "floating-point", "-b", "32"]

    def render(self, rate, voice, length, frequency, pad=0.0):
        out = self.temp()
        chain = voice.effect_chain(length, frequency)
        if pad > 0:
            chain += ["pad", f"{pad:.6f}", "0"]
        self.run([self.sox, "-n"] + self.float_out(rate) + [out] + chain)
        return out

    def silence(self, rate, seconds):
        out = self.temp()
        self.run([self.sox, "-n"] + self.float_out(rate) + [out, "trim", "0", f"{seconds:.6f}"])
        return out

    def mix(self, rate, files):
        if len(files) == 1:
            return files[0]
        out = self.temp()
        command = [self.sox, "-m"]
        for f in files:
            command += ["-v", "1", f]  # summed as they are; the mix is levelled afterwards
        self.run(command + self.float_out(rate) + [out])
        return out

    def concatenate(self, rate, files):
        out = self.temp()
        # Long pieces are joined in batches to keep command lines short.
        while len(files) > 64:
            files = [self.concatenate(rate, files[i : i + 64]) for i in range(0, len(files), 64)]
        self.run([self.sox] + files + self.float_out(rate) + [out])
        return out

    def effect(self, recipe):
        return self.mix(recipe.rate, [self.render(recipe.rate, voice, length, frequency, at)
                                      for at, length, voice, frequency in recipe.events])

    def music(self, recipe):
        beat = 60.0 / recipe.tempo
        tracks = []
        for name, part in recipe.parts.items():
            voice = recipe.instruments[name]
            files = []
            for frequency, beats in part:
                seconds = beats * beat
                key = (name, frequency, round(seconds, 6))
                if key not in self.notes:
                    self.notes[key] = (self.silence(recipe.rate, seconds) if frequency == REST
                                       else self.render(recipe.rate, voice, seconds, frequency))
                files.append(self.notes[key])
            tracks.append(self.concatenate(recipe.rate, files))
        return self.mix(recipe.rate, tracks)

    def speak(self, recipe):
        voice, speed, pitch, text = recipe.speech
        spoken = self.temp()
        self.run([self.espeak, "-v", voice, "-s", str(speed), "-p", str(pitch), "-w", spoken, text])
        out = self.temp()
        # The speaker leaves silence around the line; trimmed to a short, even margin.
        self.run([self.sox, spoken] + self.float_out(recipe.rate) +
                 [out, "silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%",
                  "reverse", "pad", "0.05", "0.15"])
        return out

    def finish(self, recipe, mixed, output):
        partial = output + ".partial.wav"
        # Noise and sweeps can leave a constant offset, which would waste headroom: a gentle
        # high-pass takes it out. Its own settling leaves the last samples off zero, so both ends
        # get a last 2 ms fade: no sound clicks as it starts or stops, nor music where it loops.
        # The end is faded as a start of the reversed sound: after reverb sox misjudges lengths.
        edge = ["fade", "h", "0.002"]
        shaped = self.temp()
        self.run([self.sox, mixed] + self.float_out(recipe.rate) + [shaped] + recipe.master +
                 ["highpass", "20"] + edge + ["reverse"] + edge + ["reverse"])
        # One loudness for every clip (its RMS level), unless that would lift its peak above the
        # recipe's level: then the peak decides.
        rms, peak = self.levels(shaped)
        gain = min(recipe.loudness - rms, recipe.level - peak)
        self.run([self.sox, shaped, "-r", str(recipe.rate), "-c", "1", "-e", "signed-integer",
                  "-b", "16", partial, "gain", f"{gain:.3f}"])
        os.replace(partial, output)  # whole or not at all: a stopped build leaves no half file

    def levels(self, path):
        """RMS and peak level of a file, in dBFS, as sox's stats measures them."""
        command = [self.sox, path, "-n", "stats"]
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode != 0:
            raise RecipeError(f"{' '.join(command)} failed: {result.stderr.strip()}")
        found = {}
        for line in result.stderr.splitlines():
            for name in ("RMS lev dB", "Pk lev dB"):
                if line.startswith(name):
                    value = line[len(name):].split()
                    try:
                        found[name] = float(value[0])
                    except (IndexError, ValueError):
                        pass
        if "RMS lev dB" not in found or "Pk lev dB" not in found:
            raise RecipeError(f"{path}: silent, or sox stats gave no levels")
        return found["RMS lev dB"], found["Pk lev dB"]


def find_tool(given, name, package):
    path = given or shutil.which(name)
    if not path or not os.access(path, os.X_OK):
        raise RecipeError(f"{name} not found: install the Debian package {package} "
                          "(scripts/deps does)")
    return path


def main():
    parser = argparse.ArgumentParser(description="Makes a WAV file from a sound recipe.")
    parser.add_argument("--sox")
    parser.add_argument("--espeak")
    parser.add_argument("recipe")
    parser.add_argument("output")
    args = parser.parse_args()
    try:
        recipe = Recipe(args.recipe)
        sox = find_tool(args.sox, "sox", "sox")
        espeak = find_tool(args.espeak, "espeak-ng", "espeak-ng") if recipe.speech else None
        os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
        with tempfile.TemporaryDirectory(prefix="tobbel-sound-") as work:
            maker = Maker(sox, espeak, work)
            if recipe.events:
                mixed = maker.effect(recipe)
            elif recipe.instruments:
                mixed = maker.music(recipe)
            else:
                mixed = maker.speak(recipe)
            maker.finish(recipe, mixed, args.output)
    except (RecipeError, OSError) as e:
        print(f"make_sound: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
