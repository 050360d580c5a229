"""The achievement popup's board, "AchieveLayer/achievelayer_board.png" (a loose picture: the popup loads only the
talent sheet, "TalentLayer/talentlayer", for the talent pictures)."""
from kit import sheet

from . import _menu as M


@sheet.picture("AchieveLayer/achievelayer_board.png")
def achieve_board():
    return M.titled_board(620, 420, band=False)
