"""Effect frames for the game's effect trees: the shared sheet "GameEffect/Images/effect1" (every screen loads
it), the props' "GameEffect/Images/effect_prop" and the heroes' "GameEffect/Images/effect_hero". Frames are
named after the effect tree that shows them: "GameEffect/effect_prop_ice.csb" shows "prop_ice_NN.png"."""
from kit import effects as E, palette as P, sheet


def sequence(name, count, draw):
    """Frames name_00.png .. name_<count-1>.png drawn by draw(i, count)."""
    return {"%s_%02d.png" % (name, i): (lambda i=i: draw(i, count)) for i in range(count)}


@sheet.sheet("GameEffect/Images/effect1")
def effect1():
    f = {}
    f.update(sequence("effect1_hit", 8, lambda i, n: E.spark(i, n, 64, (255, 214, 90))))
    f.update(sequence("effect1_glow", 8, lambda i, n: E.pulse(i, n, 64, (120, 200, 255))))
    f.update(sequence("effect1_sparkle", 6, lambda i, n: E.sparkle(i, n, 48)))
    f.update(sequence("effect1_ring", 6, lambda i, n: E.ring(i, n, 96, 48)))
    f.update(sequence("effect1_dust", 6, lambda i, n: E.dust(i, n)))
    f.update(sequence("effect1_light", 6, lambda i, n: E.light_pillar(i, n)))
    f["effect1_gem_blue.png"] = lambda: E.gem(P.SIDES[0].main)
    f["effect1_gem_red.png"] = lambda: E.gem(P.SIDES[1].main)
    f.update(sequence("effect1_gem_blue", 6, lambda i, n: E.gem(P.SIDES[0].main, shine=i / (n - 1))))
    f.update(sequence("effect1_gem_red", 6, lambda i, n: E.gem(P.SIDES[1].main, shine=i / (n - 1))))
    return f


@sheet.sheet("GameEffect/Images/effect_prop")
def effect_prop():
    f = {}
    f.update(sequence("prop_fire_fly", 4, E.fireball))
    f.update(sequence("prop_fire_exp", 8, E.fire_burst))
    f.update(sequence("prop_ice", 6, E.ice_grow))
    f.update(sequence("prop_ice_exp", 6, E.ice_shatter))
    f.update(sequence("prop_lightning_flash", 4, E.bolt_flash))
    f.update(sequence("prop_lightning_strike", 8, E.bolt_strike))
    f.update(sequence("prop_horn", 6, E.horn_blast))
    return f


KNIGHT = (226, 238, 255)
BERSERKER = (255, 168, 84)
ASSASSIN = (196, 140, 255)


@sheet.sheet("GameEffect/Images/effect_hero")
def effect_hero():
    f = {}
    # Hero 1, the knight: silver blade lights, a wheeling cut, a heal.
    f.update(sequence("qishi_att_1", 5, lambda i, n: E.slash(i, n, colour=KNIGHT, start=-40, sweep=150)))
    f.update(sequence("qishi_att_2", 4, lambda i, n: E.slash(i, n, colour=KNIGHT, start=40, sweep=90,
                                                              thickness=0.12)))
    f.update(sequence("qishi_skill_1_daoguang", 6, lambda i, n: E.slash(i, n, 160, 128, (255, 240, 170), -90, 300,
                                                                         radius=0.33, thickness=0.24)))
    f.update(sequence("qishi_skill_1", 4, lambda i, n: E.spark(i, n, 128, (255, 236, 150), seed=5)))
    f.update(sequence("qishi_skill_2_di", 6, E.heal_ring))
    f.update(sequence("qishi_skill_2", 6, E.heal_rise))
    # Hero 2, the berserker: heavy orange swings, a whirl, a blow that shakes the road, iron skin.
    f.update(sequence("kuangzhanshi_att_1", 6, lambda i, n: E.slash(i, n, colour=BERSERKER, start=-20, sweep=170,
                                                                     thickness=0.22, core=(255, 236, 200))))
    f.update(sequence("kuangzhanshi_att_2", 6, lambda i, n: E.slash(i, n, colour=BERSERKER, start=60, sweep=120,
                                                                     thickness=0.2, core=(255, 236, 200))))
    f.update(sequence("kuangzhanshi_skill_1_daoguang", 6, lambda i, n: E.whirl(i, n, 128, BERSERKER)))
    f.update(sequence("kuangzhanshi_skill_1", 8, E.quake))
    f["kuangzhanshi_skill_2.png"] = E.iron_skin
    # Hero 3, the assassin: quick violet cuts, a pool of shadow, a strike from nowhere, a puff of smoke.
    f.update(sequence("cike_att_1", 6, lambda i, n: E.slash(i, n, colour=ASSASSIN, start=10, sweep=110,
                                                             thickness=0.1, radius=0.34)))
    f.update(sequence("cike_att_2", 6, lambda i, n: E.slash(i, n, colour=ASSASSIN, start=120, sweep=-120,
                                                             thickness=0.1, radius=0.34)))
    f.update(sequence("cike_skill_1_di", 6, E.shadow_pool))
    f.update(sequence("cike_skill_1", 6, E.shadow_strike))
    f["cike_skill_2_smoke.png"] = E.smoke_puff
    return f
