"""What the five progression screens (tasks, heroes, talents, towers, props) share: the backdrop and the board
they stand on, loose pictures loaded by file name."""
from kit import sheet

from . import _progress as G


@sheet.picture("ProgressLayer/progresslayer_bg.png")
def backdrop():
    return G.backdrop()


@sheet.picture("ProgressLayer/progresslayer_board.png")
def board():
    return G.screen_board()
