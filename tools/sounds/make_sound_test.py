"""Tests of the sound recipe reader and maker (python3 -m unittest make_sound_test)."""

import math
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import wave

import make_sound

HERE = os.path.dirname(os.path.abspath(__file__))


class TempDir(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tobbel-sound-test-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def recipe(self, text, name="r.sound"):
        path = os.path.join(self.dir, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path


class NoteFrequencyTest(unittest.TestCase):
    def test_names_and_numbers(self):
        cases = [("A4", 440.0), ("A5", 880.0), ("A3", 220.0), ("C4", 261.626), ("C#4", 277.183),
                 ("Db4", 277.183), ("Bb3", 233.082), ("B3", 246.942), ("C0", 16.352),
                 ("523.25", 523.25)]
        for text, hz in cases:
            with self.subTest(text=text):
                self.assertAlmostEqual(make_sound.note_frequency(text), hz, places=2)

    def test_refused(self):
        for text in ["H4", "A", "A#", "c4", "0", "-440", "A4~"]:
            with self.subTest(text=text), self.assertRaises(make_sound.RecipeError):
                make_sound.note_frequency(text)

    def test_sweeps_are_smooth_only_for_sine(self):
        self.assertEqual(make_sound.synth_frequency("sine", "A4~A5"), "440.000/880.000")
        self.assertEqual(make_sound.synth_frequency("square", "A4~A5"), "440.000-880.000")
        with self.assertRaises(make_sound.RecipeError):
            make_sound.synth_frequency("sine", "A4~A5~A6")


class RecipeTest(TempDir):
    def test_comments_start_only_at_a_word(self):
        r = make_sound.Recipe(self.recipe(
            "# a comment\ntempo 120 # trailing\ninstrument lead sine\nplay lead F#5:1 r:1 #x\n"))
        self.assertEqual(r.tempo, 120)
        self.assertEqual([(f, b) for f, b in r.parts["lead"]],
                         [(f"{make_sound.note_frequency('F#5'):.3f}", 1.0), (make_sound.REST, 1.0)])

    def test_repeats_and_noise_hits(self):
        r = make_sound.Recipe(self.recipe(
            "tempo 100\ninstrument hat white\ninstrument bass sine\n"
            "play hat *3 x:0.5 r:0.5\nplay bass C3:1.5 C3:1.5\n"))
        self.assertEqual(r.parts["hat"], [(None, 0.5), (make_sound.REST, 0.5)] * 3)
        self.assertEqual(r.instruments["hat"].source, "whitenoise")

    def test_faults_name_the_file_and_line(self):
        cases = {
            "unknown statement": ("rate 44100\nwobble 3\n", ":2: unknown statement"),
            "unknown wave": ("tone 0 1 bell A4\n", ":1: unknown wave"),
            "unknown option": ("tone 0 1 sine A4 loud=3\n", ":1: unknown option"),
            "zero length": ("tone 0 0 sine A4\n", ":1: length must be above 0"),
            "negative start": ("tone -1 1 sine A4\n", ":1: start must not be negative"),
            "bad note": ("tempo 90\ninstrument a sine\nplay a Q4:1\n", ":3: not a frequency"),
            "note without beats": ("tempo 90\ninstrument a sine\nplay a A4\n", ":3: a note is NOTE:BEATS"),
            "pitch on a drum": ("tempo 90\ninstrument d white\nplay d A4:1\n", ":3: a noise instrument plays x"),
            "undeclared instrument": ("tempo 90\nplay a A4:1\n", ":2: play needs an instrument"),
            "two values": ("rate 1 2\ntone 0 1 sine A4\n", ":1: rate takes one value"),
        }
        for name, (text, message) in cases.items():
            with self.subTest(name):
                with self.assertRaises(make_sound.RecipeError) as caught:
                    make_sound.Recipe(self.recipe(text))
                self.assertIn("r.sound" + message, str(caught.exception))

    def test_whole_recipe_faults(self):
        cases = {
            "empty": ("# nothing\n", "one of effect"),
            "two kinds": ("tone 0 1 sine A4\nsay cmn 150 50 ni2hao3\n", "one of effect"),
            "no tempo": ("instrument a sine\nplay a A4:1\n", "needs a tempo"),
            "uneven parts": ("tempo 90\ninstrument a sine\ninstrument b sine\n"
                             "play a A4:4\nplay b A3:3\n", "same, non-zero number of beats"),
            "silent part": ("tempo 90\ninstrument a sine\n", "same, non-zero number of beats"),
        }
        for name, (text, message) in cases.items():
            with self.subTest(name):
                with self.assertRaises(make_sound.RecipeError) as caught:
                    make_sound.Recipe(self.recipe(text))
                self.assertIn(message, str(caught.exception))

    def test_thirds_of_a_beat_add_up(self):
        r = make_sound.Recipe(self.recipe(
            "tempo 90\ninstrument a sine\ninstrument b sine\n"
            "play a *3 A4:0.333333333333 \nplay b A3:1\n"))
        self.assertEqual(len(r.parts["a"]), 3)


@unittest.skipUnless(shutil.which("sox"), "sox is not installed")
class MakerTest(TempDir):
    def make(self, text):
        out = os.path.join(self.dir, "out", "sound.wav")
        result = subprocess.run([sys.executable, os.path.join(HERE, "make_sound.py"),
                                 self.recipe(text), out], capture_output=True, text=True)
        return result, out

    def frames(self, path):
        with wave.open(path) as w:
            self.assertEqual((w.getsampwidth(), w.getnchannels()), (2, 1))
            return w.getframerate(), w.readframes(w.getnframes())

    def test_an_effect_lasts_until_its_last_tone_ends(self):
        result, out = self.make("rate 22050\ntone 0 0.2 sine A4\ntone 0.3 0.2 square A5\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        rate, data = self.frames(out)
        self.assertEqual(rate, 22050)
        self.assertEqual(len(data) // 2, round(0.5 * 22050))

    def test_music_lasts_its_beats_and_is_levelled(self):
        # Asked to be very loud, the peak's level holds it back.
        result, out = self.make("tempo 120\nlevel -6\nloudness 0\ninstrument a triangle\n"
                                "instrument b pluck\n"
                                "play a *2 C5:1 r:1\nplay b G3:2 G3:2\n")
        self.assertEqual(result.returncode, 0, result.stderr)
        rate, data = self.frames(out)
        self.assertEqual(len(data) // 2, 2 * rate)  # four beats at 120 a minute
        samples = memoryview(data).cast("h")
        peak = max(abs(s) for s in samples) / 32768
        self.assertAlmostEqual(peak, 10 ** (-6 / 20), delta=0.01)

    def test_clips_of_other_kinds_come_out_equally_loud(self):
        def rms_db(out):
            samples = memoryview(self.frames(out)[1]).cast("h")
            mean = sum(s * s for s in samples) / len(samples)
            return 10 * math.log10(mean / (32768 * 32768))

        levels = []
        for recipe in ("tone 0 0.5 sine A4\n",
                       "tone 0 0.2 square A3 gain=-12\ntone 0.1 0.4 triangle E5\n",
                       "noise 0 0.3 pink release=0.2\n"):
            result, out = self.make(recipe)
            self.assertEqual(result.returncode, 0, result.stderr)
            levels.append(rms_db(out))
        for level in levels:
            self.assertAlmostEqual(level, -20.0, delta=0.5, msg=levels)

    def test_a_bad_recipe_fails_without_leaving_a_file(self):
        result, out = self.make("tone 0 1 sine A4\nwobble\n")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(":2: unknown statement", result.stderr)
        self.assertFalse(os.path.exists(out))

    def test_a_missing_tool_is_named(self):
        out = os.path.join(self.dir, "out.wav")
        result = subprocess.run([sys.executable, os.path.join(HERE, "make_sound.py"), "--sox",
                                 os.path.join(self.dir, "no-sox"), self.recipe("tone 0 1 sine A4\n"),
                                 out], capture_output=True, text=True)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("sox not found", result.stderr)


if __name__ == "__main__":
    unittest.main()
