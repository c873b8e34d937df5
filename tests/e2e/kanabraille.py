"""Standard Japanese kana braille, read back from pixels of the question pictures.

Kept apart from the program's own tables on purpose: the tests decode what a
sighted reader would see and compare it with what the program asks for.
"""

import harness
from harness import BACKGROUND, CLIENT_ORIGIN

VOWELS = {"a": {1}, "i": {1, 2}, "u": {1, 4}, "e": {1, 2, 4}, "o": {2, 4}}
ROWS = [  # (kana in vowel order a i u e o, row dots)
    ("あいうえお", set()),
    ("かきくけこ", {6}),
    ("さしすせそ", {5, 6}),
    ("たちつてと", {3, 5}),
    ("なにぬねの", {3}),
    ("はひふへほ", {3, 6}),
    ("まみむめも", {3, 5, 6}),
    ("らりるれろ", {5}),
]
YA_WA_ROWS = {"や": {3, 4}, "ゆ": {3, 4, 6}, "よ": {3, 4, 5}, "わ": {3}, "を": {3, 5}, "ん": {3, 5, 6}}

PLAIN = {}          # frozenset(dots) -> kana
ROW_OF = {}         # kana -> (row kana string, vowel letter)
for row, extra in ROWS:
    for kana, vowel in zip(row, "aiueo"):
        PLAIN[frozenset(VOWELS[vowel] | extra)] = kana
        ROW_OF[kana] = (row, vowel)
for kana, dots in YA_WA_ROWS.items():
    PLAIN[frozenset(dots)] = kana

VOICED = {5}
SEMI_VOICED = {6}
CONTRACTED = {4}
VOICED_CONTRACTED = {4, 5}
SEMI_VOICED_CONTRACTED = {4, 6}
SMALL = {"a": "ゃ", "u": "ゅ", "o": "ょ"}

CATALOGUE = list(
    "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
    "がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ") + [
    a + b for a in "きしちにひみり" for b in "ゃゅょ"] + [
    a + b for a in "ぎじぢび" for b in "ゃゅょ"] + [
    "ぴ" + b for b in "ゃゅょ"]
assert len(CATALOGUE) == 107


def number_of(reading):
    return CATALOGUE.index(reading) + 1


def voiced(kana):
    check_row(kana, "かさたは", "voiced")
    return chr(ord(kana) + 1)


def semi_voiced(kana):
    check_row(kana, "は", "semi-voiced")
    return chr(ord(kana) + 2)


def check_row(kana, rows, what):
    if kana not in ROW_OF or ROW_OF[kana][0][0] not in rows:
        raise NotACell(f"{kana} has no {what} form")


class NotACell(Exception):
    pass


def reading(cells):
    """The reading of one or two cells, each a set of raised dots."""
    if len(cells) == 1:
        return plain(cells[0])
    prefix, base = cells
    kana = plain(base)
    if prefix == VOICED:
        return voiced(kana)
    if prefix == SEMI_VOICED:
        return semi_voiced(kana)
    if kana not in ROW_OF or ROW_OF[kana][1] not in SMALL:
        raise NotACell(f"base cell {sorted(base)} ({kana}) cannot follow a contraction prefix")
    row, vowel = ROW_OF[kana]
    i_kana = row[1]
    if prefix == CONTRACTED and row[0] != "あ":
        return i_kana + SMALL[vowel]
    if prefix == VOICED_CONTRACTED:
        return voiced(i_kana) + SMALL[vowel]
    if prefix == SEMI_VOICED_CONTRACTED:
        return semi_voiced(i_kana) + SMALL[vowel]
    raise NotACell(f"prefix {sorted(prefix)} before {kana} is not kana braille")


def plain(dots):
    try:
        return PLAIN[frozenset(dots)]
    except KeyError:
        raise NotACell(f"dots {sorted(dots)} are no plain kana") from None


# Where the quiz shows its cells, in the client area, and the disc centres in
# a 64 x 96 cell picture.
ONE_CELL = [(48, 32)]
TWO_CELLS = [(8, 32), (80, 32)]
CELL_SIZE = (64, 96)
DISC_CENTRES = {1: (16, 16), 2: (16, 49), 3: (16, 81), 4: (47, 16), 5: (48, 49), 6: (48, 81)}
DISC_PIXELS = 517
BLACK, WHITE = (0, 0, 0), (255, 255, 255)

# The strip that holds all three picture places.
STRIP = (8, 32, 136, 96)


def cell_dots(picture):
    """Raised dots of a 64 x 96 cell picture; NotACell if it is not one."""
    colours = dict((colour, count) for count, colour in picture.getcolors(CELL_SIZE[0] * CELL_SIZE[1]))
    if set(colours) - {BLACK, WHITE}:
        raise NotACell(f"colours other than black and white: {sorted(set(colours) - {BLACK, WHITE})[:3]}")
    pixels = picture.load()
    dots = {dot for dot, centre in DISC_CENTRES.items() if pixels[centre] == BLACK}
    if not dots:
        raise NotACell("no raised dot")
    if colours.get(BLACK, 0) != DISC_PIXELS * len(dots):
        raise NotACell(f"{colours.get(BLACK, 0)} black pixels for {len(dots)} discs")
    return dots


def read_question(session, two_cells):
    """Reads the question's braille from the screen; NotACell while none is shown."""
    x0, y0, width, height = STRIP
    strip = session.screenshot(CLIENT_ORIGIN[0] + x0, CLIENT_ORIGIN[1] + y0, width, height)
    places = TWO_CELLS if two_cells else ONE_CELL
    cells = []
    for x, y in places:
        left, top = x - x0, y - y0
        cells.append(cell_dots(strip.crop((left, top, left + CELL_SIZE[0], top + CELL_SIZE[1]))))
    # The rest of the strip shows only the window's background: the picture
    # places not in use are hidden.
    rest = strip.load()
    for px in range(width):
        if any(x - x0 <= px < x - x0 + CELL_SIZE[0] for x, _ in places):
            continue
        for py in range(height):
            if rest[px, py] != BACKGROUND:
                raise NotACell(f"pixel {rest[px, py]} outside the cell pictures at client "
                               f"({px + x0}, {py + y0})")
    return reading(cells), cells


def wait_question(session, two_cells, previous, place):
    """Waits for the braille of question `place`, other than `previous` (no two
    questions in a row are the same); returns its reading."""
    seen = {}

    def probe():
        try:
            shown, _ = read_question(session, two_cells)
        except NotACell as error:
            seen["last"] = str(error)
            return None
        seen["last"] = shown
        return shown if shown != previous else None
    try:
        return harness.wait_for(f"the braille of question {place}", probe, timeout=10)
    except harness.TestFailure as error:
        raise harness.TestFailure(f"{error}; the screen last showed: {seen.get('last')}") from None
