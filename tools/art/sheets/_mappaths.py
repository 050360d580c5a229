"""Where the fifteen map cards of each page of the campaign map selection stand: (x, y) in the page's space
(1920 x 720, origin lower left, y up), in map order. The page pictures draw their road through these places and
the page layouts put their position nodes there, so both come from here."""
import math

PAGE = (1920, 720)


def positions(module):
    """A road that winds from the left edge to the right one, up and down across the page; each module winds a
    little differently. The first card keeps clear of the left edge, every card of the header band and of the
    buttons in the screen's lower corners."""
    phase = [0.0, 1.3, 2.4][module]
    out = []
    for i in range(15):
        t = i / 14
        x = 150 + t * (PAGE[0] - 300)
        y = 330 + 122 * math.sin(t * 2.6 * math.pi + phase) + 24 * math.sin(t * 7.0 * math.pi + phase)
        out.append((round(x, 1), round(y, 1)))
    return out
