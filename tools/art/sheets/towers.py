"""The tower sheets of the four sides: "GameLayer/tower_00" (side 0) to "tower_30" (side 3), frames
"<side>tower_NN.png" for NN 00 to 30 (see kit/buildings.py for which look each number gets)."""
from kit import buildings, palette as P, sheet

TOWER_IDS = range(0, 31)


def _register(side):
    prefix = P.SIDES[side].prefix

    @sheet.sheet("GameLayer/tower_%d0" % side, family="towers")
    def towers():
        return {"%stower_%02d.png" % (prefix, n): (lambda k=buildings.type_of(n): buildings.tower(side, k))
                for n in TOWER_IDS}


for _side in range(4):
    _register(_side)
