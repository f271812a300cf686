#!/usr/bin/python3
"""Checks that speech synthesis stresses every stress-marked Russian word of the course
sources on the marked syllable.

For each word with a stress mark (U+0301) in a speech field, espeak-ng is asked for the
IPA of the word as coursegen will have it spoken: the bare word, or the phonemes given
for it in content/pronunciation.txt. The syllable after espeak's stress mark must be the
marked one. Prints the words that differ and exits 1 when there are any.

usage: check-stress.py CONTENT_FOLDER
"""
import os
import re
import subprocess
import sys

VOWELS = "аеёиоуыэюя"
IPA_VOWELS = re.compile(r"[aeiouyɐəɪʊɨæɛɔɵʉœøɑʌ]+")
WORD = re.compile(r"[А-Яа-яЁё\u0301]+")
SOURCES = ["words", "sentences"]
FILES = ["symbols.txt", "letters.txt"]


def speech_fields(folder):
    paths = [os.path.join(folder, f) for f in FILES]
    for sub in SOURCES:
        d = os.path.join(folder, sub)
        if os.path.isdir(d):
            paths += [os.path.join(d, f) for f in sorted(os.listdir(d)) if f.endswith(".txt")]
    for path in paths:
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.strip()
                if not line or line.startswith("#") or line.startswith("@") or "|" not in line:
                    continue
                yield path, number, line.split("|")[-1].strip()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    folder = sys.argv[1]
    overrides = {}
    pron = os.path.join(folder, "pronunciation.txt")
    if os.path.exists(pron):
        with open(pron, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if line and not line.startswith("#"):
                    word, phonemes = (x.strip() for x in line.split("|"))
                    overrides[word.lower()] = phonemes

    wanted = {}  # (what espeak reads, marked syllable) -> first place it occurs
    for path, number, speech in speech_fields(folder):
        for token in WORD.findall(speech):
            if "\u0301" not in token:
                continue
            lower = token.lower()
            syllable = sum(1 for c in lower[: lower.index("\u0301")] if c in VOWELS)
            spoken = overrides.get(lower, lower.replace("\u0301", ""))
            wanted.setdefault((spoken, syllable), (path, number, token))

    keys = list(wanted)
    out = subprocess.run(["espeak-ng", "-v", "ru", "-q", "--ipa"], input="\n".join(k[0] for k in keys),
                         capture_output=True, text=True, check=True).stdout
    lines = [l.strip() for l in out.split("\n") if l.strip()]
    if len(lines) != len(keys):
        print(f"espeak-ng answered {len(lines)} lines for {len(keys)} words")
        return 1
    wrong = 0
    for (spoken, syllable), ipa in zip(keys, lines):
        if "ˈ" not in ipa:
            continue  # one syllable, or no stress assigned
        got = len(IPA_VOWELS.findall(ipa[: ipa.index("ˈ")])) + 1
        if got != syllable:
            path, number, token = wanted[(spoken, syllable)]
            print(f"{os.path.relpath(path, folder)}:{number}: {token} is spoken [{ipa}], stressed on syllable {got}")
            wrong += 1
    print(f"stress check: {len(keys)} words, {wrong} spoken with another stress")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
