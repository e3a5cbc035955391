"""The glyph-set choice of syllable composition, and the ink box of every set."""

SYLLABLES = [bytes([a, b]).decode("euc_kr") for a in range(0xB0, 0xC9) for b in range(0xA1, 0xFF)]

# Vowel set by initial glyph index, without / with a final.
FST = ([0, 0] + [1] * 14 + [0] + [1] * 3,
       [0, 2] + [3] * 14 + [2] + [3] * 3)
# By vowel glyph index: final set; initial set without a final; initial set with one.
MID = ([0, 0, 2, 0, 2, 1, 2, 1, 2, 3, 0, 2, 1, 3, 3, 1, 2, 1, 3, 3, 1, 1],
       [0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 3, 3, 1, 2, 4, 4, 4, 2, 1, 3, 0],
       [0, 5, 5, 5, 5, 5, 5, 5, 5, 6, 7, 7, 7, 6, 6, 7, 7, 7, 6, 6, 7, 5])

# (top, bottom, left, right) inclusive.
INITIAL_BOX = [(2, 9, 0, 9), (1, 8, 1, 13), (1, 7, 1, 13), (1, 7, 1, 10),
               (1, 7, 1, 10), (1, 8, 0, 9), (1, 6, 1, 13), (1, 7, 1, 10)]
VOWEL_BOX = [(1, 13, 1, 15), (1, 14, 1, 15), (1, 10, 1, 15), (1, 9, 1, 15)]
FINAL_BOX = [(10, 14, 3, 14), (10, 14, 3, 15), (10, 14, 3, 15), (10, 14, 1, 14)]


def jamo_of(ch):
    """(initial 0-18, vowel 0-20, final 0-27 with 0 = none) of a syllable."""
    n = ord(ch) - 0xAC00
    return n // 588, (n // 28) % 21, n % 28


def sets_of(i, v, f):
    """Initial, vowel and final set for glyph indices i, v, f (0 = absent)."""
    final_set = MID[0][v]
    if f == 0:
        vowel_set, initial_set = FST[0][i], MID[1][v]
    else:
        vowel_set, initial_set = FST[1][i], MID[2][v]
    if v == 0 and f == 0:
        initial_set = 0
    return initial_set, vowel_set, final_set
