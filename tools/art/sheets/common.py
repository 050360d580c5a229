"""The common pictures every screen may use: the kit sheet "UI/widgets" (buttons, boards, tabs, cells, bars,
icons, header pieces) and the loose pictures under "common/" and "UI/" that the game names."""
from kit import icons, palette as P, sheet, ui
from kit.canvas import Art

BUTTON_COLOURS = ("green", "orange", "blue", "red", "grey", "purple")


@sheet.sheet("UI/widgets")
def widgets():
    f = {
        # The first names of the sheet, used by the engine's demo scene and tests.
        "ui_button_normal.png": lambda: ui.button(220, 80, "green", "normal"),
        "ui_button_pressed.png": lambda: ui.button(220, 80, "green", "pressed"),
        "ui_button_disabled.png": lambda: ui.button(220, 80, "green", "disabled"),
        "ui_button_close.png": lambda: ui.round_button("close", "normal", 56),
        "ui_panel.png": lambda: ui.board_slice("board"),
        "ui_bar_bg.png": lambda: ui.bar_frame(300, 28),
        "ui_bar_fill.png": lambda: ui.bar_fill(300 - 2 * ui.BAR_INSET, 28 - 2 * ui.BAR_INSET),
        "ui_coin.png": lambda: icons.coin(40),
    }
    for colour in BUTTON_COLOURS:
        for size in ui.BUTTON_SIZES:
            f.update(ui.button_frames("ui_button_%s_%s" % (colour, size), size, colour))
    for symbol in ("close", "back", "plus", "info"):
        f.update(ui.round_button_frames("ui_%s" % symbol, symbol, states=ui.STATES))
    for tone in ui.TONES:
        f["ui_board_%s.png" % tone] = lambda t=tone: ui.board_slice(t)
    f.update({
        "ui_inset.png": lambda: ui.inset(64, 40),
        "ui_toast.png": lambda: ui.toast(240, 64),
        "ui_dim.png": lambda: ui.dim(16, 16),
        "ui_banner_red.png": lambda: ui.banner(360, 70, (196, 52, 48)),
        "ui_banner_blue.png": lambda: ui.banner(360, 70, (56, 104, 196)),
        "ui_banner_green.png": lambda: ui.banner(360, 70, (62, 150, 70)),
        "ui_banner_small.png": lambda: ui.banner(240, 50, (196, 52, 48)),
        "ui_tab_on.png": lambda: ui.tab(160, 56, True),
        "ui_tab_off.png": lambda: ui.tab(160, 56, False),
        "ui_cell.png": lambda: ui.cell(96, 72),
        "ui_cell_selected.png": lambda: ui.cell(96, 72, True),
        "ui_cell_board.png": lambda: ui.cell(96, 72, False, "board"),
        "ui_bar_fill_blue.png": lambda: ui.bar_fill(294, 22, (76, 150, 236)),
        "ui_bar_fill_gold.png": lambda: ui.bar_fill(294, 22, (246, 196, 60)),
        "ui_bar_fill_red.png": lambda: ui.bar_fill(294, 22, (220, 70, 56)),
        "ui_coin_big.png": lambda: icons.coin(72),
        "ui_coins.png": lambda: icons.coin_pile(72),
        "ui_point.png": lambda: icons.point(40),
        "ui_point_big.png": lambda: icons.point(72),
        "ui_star_full.png": lambda: icons.star(40, True),
        "ui_star_empty.png": lambda: icons.star(40, False),
        "ui_star_full_big.png": lambda: icons.star(72, True),
        "ui_star_empty_big.png": lambda: icons.star(72, False),
        "ui_redpoint.png": lambda: icons.red_point(28),
        "ui_tipbubble.png": lambda: icons.tip_bubble(240, 120),
        "ui_lock.png": lambda: icons.lock(48),
        "ui_check.png": lambda: icons.check(40),
        "ui_toggle_on.png": lambda: icons.toggle(True),
        "ui_toggle_off.png": lambda: icons.toggle(False),
        "ui_header_bg.png": lambda: ui.header_strip(1280, 80),
        "ui_header_coinbox.png": lambda: ui.count_box(),
        "ui_header_levelbadge.png": lambda: ui.level_badge(),
        "ui_header_levelplate.png": lambda: ui.level_plate(),
        "ui_header_expbar_bg.png": lambda: ui.bar_frame(*ui.EXP_BAR),
        "ui_header_expbar.png": lambda: ui.bar_fill(ui.EXP_BAR[0] - 2 * ui.BAR_INSET, ui.EXP_BAR[1] - 2 * ui.BAR_INSET,
                                                     (150, 110, 236)),
    })
    for state in ui.STATES:
        for d in ("left", "right"):
            f["ui_arrow_%s_%s.png" % (d, state)] = lambda d=d, s=state: icons.arrow_button(d, s)
    for prop in range(4):
        f["ui_prop_%d.png" % prop] = lambda p=prop: icons.prop_icon(p, 72)
    for side in range(4):
        f["ui_flag_%d.png" % side] = lambda s=side: ui.flag(s)
    return f


@sheet.picture("common/commontipbg.png")
def toast_background():
    return ui.toast(480, 120)


for _prop in range(4):
    sheet.picture("common/common_prop_%d.png" % _prop)(lambda p=_prop: icons.prop_icon(p, 96))
for _level in range(1, 16):
    sheet.picture("common/achieveicon_%d.png" % _level)(lambda lv=_level: icons.achieve_badge(lv, 72))


def glyph_strip(characters, w=24, h=32, colour=P.WHITE, stroke=P.INK):
    """Equally sized glyphs in character order, for text atlases."""
    art = Art(w * len(characters), h)
    for i, ch in enumerate(characters):
        art.text((i * w + w / 2, h / 2 + 1), ch, 27, colour, stroke=2.2, stroke_colour=stroke)
    return art.finish()


@sheet.picture("UI/digits.png")
def digits():
    # Text atlas: 24 x 32 glyphs of "+,-./0123456789", first character "+".
    return glyph_strip("+,-./0123456789")
