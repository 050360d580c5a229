#!/usr/bin/python3
"""Writes 10-content.sql, the rows of the shipped game database, from the campaign skeleton
content/campaign.json and the tuning tables below. Run it after changing either; the output is committed so that
the rows can be read and reviewed as SQL.

    /usr/bin/python3 content/sql/generate_content.py [OUTPUT]   (default: content/sql/10-content.sql)
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CAMPAIGN = os.path.join(HERE, "..", "campaign.json")
OUTPUT = os.path.join(HERE, "10-content.sql")

# Tower types, each with its own soldier kind, ten tower levels apiece.
TOWERS = [
    (1, "Watchtower", "A timber tower that trains militia."),
    (2, "Stone Keep", "A stone keep that trains guards."),
    (3, "Citadel", "A walled citadel that trains knights."),
]
SOLDIERS = [
    (100, "Militia", "Quick to raise, light to lose."),
    (101, "Guard", "Steady soldiers in mail."),
    (102, "Knight", "Heavy soldiers who hit hard."),
]
HEROES = [
    # id, name, description, skill A, skill B, price (hero 1 is granted free after the first victory)
    (1, "Sir Aldric", "A knight who heals himself in battle.", 1, 2, 0),
    (2, "Brakka", "A berserker whose skin turns to iron.", 3, 4, 3000),
    (3, "Vesna", "An assassin who strikes in a frenzy.", 5, 6, 6000),
]
# Heroes shown on the hero screen as "coming soon" (not open, showSwitch 0): no skills, no levels yet.
COMING_SOON_HEROES = [
    (4, "The Stranger", "A traveller from beyond the hills.", 0, 0, 9000),
]
SKILLS = [
    # id, type (1 strike, 2 self), name, description
    (1, 1, "Sweeping Blade", "A wide cut that fells the soldiers around the knight."),
    (2, 2, "Second Breath", "The knight heals at once."),
    (3, 1, "Ground Breaker", "A blow that shakes the road."),
    (4, 2, "Iron Skin", "No blow can hurt the berserker for a while."),
    (5, 1, "Shadow Cut", "A strike from nowhere."),
    (6, 2, "Blade Frenzy", "The assassin strikes twice as fast."),
]
TALENTS = [
    # id, type, name, description, value, unlocking achievement level, price in coins
    (1, 0, "Swift Arm", "Hero attacks come 20% sooner.", 20, 2, 300),
    (2, 0, "Battle Lore", "The hero gains one more experience per kill.", 1, 5, 700),
    (3, 0, "Stout Heart", "The hero has 30 more blood.", 30, 3, 450),
    (4, 0, "Quick Mending", "The hero starts healing 25% sooner.", 25, 6, 900),
    (5, 0, "Deep Mending", "The hero heals 25% more often.", 25, 8, 1300),
    (6, 0, "Second Wind", "A fallen hero returns 30% sooner.", 30, 9, 1600),
    (7, 1, "Barracks", "Every tower holds 10 more soldiers.", 10, 2, 300),
    (8, 1, "Drill Masters", "Towers recruit 15% faster.", -15, 4, 600),
    (9, 1, "Fast Roads", "Towers send soldiers 15% faster.", -15, 6, 900),
    (10, 1, "Warm Welcome", "A captured tower starts with 5 soldiers.", 5, 7, 1100),
    (11, 2, "Quartermaster", "Props are ready again 20% sooner.", 20, 3, 450),
    (12, 2, "Hotter Fire", "Fire kills 2 more soldiers.", 2, 4, 600),
    (13, 2, "Deep Frost", "Freeze lasts 30% longer.", 30, 5, 700),
    (14, 2, "Chain Bolt", "Lightning kills 2 more soldiers.", 2, 7, 1100),
    (15, 2, "Loud Horn", "The horn lasts 30% longer.", 30, 8, 1300),
    (16, 2, "Lucky Charm", "A cast prop comes back one time in twenty.", 5, 10, 2000),
]
ACHIEVE_NAMES = ["Recruit", "Private", "Corporal", "Sergeant", "Lieutenant", "Captain", "Major", "Colonel",
                 "Brigadier", "General", "Marshal", "Warden", "Champion", "Hero", "Legend"]
ACHIEVE_POINTS = [0, 50, 120, 210, 320, 450, 600, 780, 990, 1230, 1500, 1800, 2150, 2550, 3000, 3500]
PROPS = [
    # id, name, description, price, stock, limit, value, radius, duration, cool-down
    (0, "Fire", "Burns the soldiers of the towers it falls on.", 100, 0, 9, 8, 150, 0, 15),
    (1, "Freeze", "Stops the towers it falls on from acting.", 120, 0, 9, 0, 150, 5, 20),
    (2, "Lightning", "Strikes every tower of the side it falls on.", 150, 0, 9, 12, 120, 0, 25),
    (3, "Horn", "Your towers recruit twice as fast for a while.", 200, 0, 9, 0, 200, 8, 30),
]
GOODS = [
    # id, product name, description, price, coins, bonus rate
    (0, "ostrovel_coins_1000", "A pouch of 1000 coins.", 0.99, 1000, 0.0),
    (1, "ostrovel_coins_3000", "A purse of 3000 coins.", 2.99, 3000, 0.1),
    (2, "ostrovel_coins_6500", "A sack of 6500 coins.", 5.99, 6500, 0.2),
    (3, "ostrovel_coins_14000", "A chest of 14000 coins.", 11.99, 14000, 0.3),
    (4, "ostrovel_coins_30000", "A hoard of 30000 coins.", 24.99, 30000, 0.5),
]
LOGIN_REWARDS = [
    # reward id, coins, achievement points, props 0..3 (each day one of four kinds: coins; coins and points;
    # fire and freeze; all four props)
    (1, 200, 0, 0, 0, 0, 0),
    (2, 300, 20, 0, 0, 0, 0),
    (3, 0, 0, 1, 1, 0, 0),
    (4, 500, 0, 0, 0, 0, 0),
    (5, 400, 40, 0, 0, 0, 0),
    (6, 0, 0, 2, 2, 0, 0),
    (7, 0, 0, 2, 2, 2, 2),
]


def sql_text(text):
    return "'" + text.replace("'", "''") + "'"


def real(value):
    return "%.2f" % value


def insert(table, rows):
    lines = []
    for row in rows:
        values = ", ".join(v if isinstance(v, str) else str(v) for v in row)
        lines.append("INSERT INTO %s VALUES (%s);" % (table, values))
    return "\n".join(lines) + "\n"


def tower_of_level(level):
    return (level - 1) // 10 + 1


# Soldier levels follow the tower levels one to one (level L of the tower recruits soldier level L).
def soldier_stats(level):
    blood = 2 + level // 6
    attack = 1 + (level - 1) // 10
    speed = 60.0 + level
    return blood, attack, speed


def tower_stats(level):
    initial = 8 + level // 2
    total = 20 + 2 * level
    recruit = 2.0 - 0.04 * (level - 1)
    dispatch = 0.40 - 0.007 * (level - 1)
    return initial, total, recruit, dispatch


def upgrade_price(level):
    return 0 if level >= 30 else 100 + 40 * (level - 1)


def upgrade_achieve_level(level):
    return 0 if level >= 30 else min(15, 1 + level // 2)


def hero_stats(hero_id, level):
    """move speed, blood, regeneration, regeneration wait, revival wait, attack, attack interval"""
    base = {
        1: (85.0, 60, 15, 3, 4, 1.20),
        2: (80.0, 80, 18, 2, 5, 1.40),
        3: (100.0, 45, 10, 2, 4, 1.00),
    }[hero_id]
    speed, blood, blood_step, regen, attack, interval = base
    return (speed + 5 * (level - 1), blood + blood_step * (level - 1), regen + level, 3.0,
            20.0 - 2.0 * (level - 1), attack + (level - 1), interval - 0.08 * (level - 1))


HERO_EXP = [(0, 15), (15, 40), (40, 80), (80, 140), (140, 220)]


def skill_level(skill_id, level):
    kind = (skill_id + 1) // 2   # the hero the skill belongs to
    if skill_id % 2 == 1:        # skill A: the damage of the strike
        return 6.0 + 2 * level, 10.0 - 0.5 * (level - 1)
    if kind == 1:                # knight: blood healed
        return 20.0 + 5 * level, 14.0 - 0.5 * (level - 1)
    if kind == 2:                # berserker: seconds without damage
        return 3.0 + 0.5 * level, 15.0 - 0.5 * (level - 1)
    return 0.5 + 0.05 * level, 14.0 - 0.5 * (level - 1)  # assassin: share of the attack interval saved


def map_rows(campaign):
    rows = []
    for entry in campaign["maps"]:
        m = entry["id"]
        module = m // 15
        best = 150 + 12 * m
        coins = [best * 2 // 5, best * 3 // 5, best * 4 // 5, best]
        card_coins = 50 + 5 * m
        card_points = 10 + m // 3
        reward_ids = "1,2,3,4,5,6"
        reward_counts = "1,1,1,1,%d,%d" % (card_coins, card_points)
        reward_min = "1,16,31,41,51,86"
        reward_max = "15,30,40,50,85,100"
        if m < 4:
            times, rate_min, rate_max = "0", "1,61", "60,100"
        elif m < 8:
            times, rate_min, rate_max = "60", "1,61", "60,100"
        elif module == 0:
            times, rate_min, rate_max = "50,110", "1,61", "60,100"
        elif module == 1:
            times, rate_min, rate_max = "45,95,150", "1,41,71", "40,70,100"
        else:
            times, rate_min, rate_max = "40,80,120,170", "1,31,61,86", "30,60,85,100"
        rows.append((m, module, 1 if m == 0 else 0, 0, *coins, sql_text(reward_ids), sql_text(reward_counts),
                     sql_text(reward_min), sql_text(reward_max), sql_text(times), sql_text(rate_min),
                     sql_text(rate_max)))
    return rows


# The computer sides' towers follow a curve of their own over the campaign, not the player's tower table: their
# soldiers are as strong as a new player's (2 blood, attack 1), and what grows is how many soldiers they start
# with, hold and raise and how fast (a new player's tower starts with 8, holds 22 and recruits every 2 s). The
# curve alone would leave the bigger maps the easier ones, so each map's pace is tuned by play: the campaign's
# "computerPace" (and "secondSidePace" for the second side) scales the recruit interval, from 1 on the tutorial
# maps to about 0.5 at the end of the first module, where a computer tower recruits faster than a new player's.
# The second computer side is a little weaker than the first. The goals the paces are tuned to and the curve
# they give: tools/battle/README.md (tools/battle/difficulty_curve.py, tests/tools/campaign).
def computer_tower(m, side, pace=1.0):
    """soldierInitial, soldierTotal, soldierRecruitSpeed, soldierDispatchSpeed of a computer side on map m; `pace`
    (the map's factor from the campaign, default 1) scales the recruit interval: below 1 the side recruits
    faster."""
    d = m / 44
    if side == 3:
        d = max(0.0, d - 0.1)
    initial = 1 + round(11 * d)
    total = 14 + round(6 * d)
    recruit = (3.6 - 0.6 * d) * pace
    dispatch = 0.6
    return initial, total, recruit, dispatch


def map_config_rows(campaign):
    rows = []
    for entry in campaign["maps"]:
        m = entry["id"]
        module = m // 15
        heroes = {int(side): hero for side, hero in entry["heroes"].items()}
        for side in entry["sides"]:
            # The level shown (the tower's picture) grows with the campaign.
            level = max(1, 1 + round(22 * m / 44) - (2 if side == 3 else 0))
            pace = entry.get("computerPace", 1.0) * (entry.get("secondSidePace", 1.0) if side == 3 else 1.0)
            initial, total, recruit, dispatch = computer_tower(m, side, pace)
            if side == 3 and "secondSideGarrison" in entry:
                initial = entry["secondSideGarrison"]
            blood, attack, speed = 2, 1, 60.0 + m // 5
            if side == 2:  # neutral towers hold a garrison and never recruit
                initial = total = 5 + m // 3
            soldier_id = 100 + module
            hero_id = heroes.get(side, 0)
            hero_level = min(5, 1 + m // 10) if hero_id else 0
            if hero_id:
                h_speed, h_blood, h_regen, h_regen_wait, h_relive, h_attack, h_interval = hero_stats(hero_id, hero_level)
            else:
                h_speed = h_blood = h_regen = h_regen_wait = h_relive = h_attack = h_interval = 0
            rows.append((m, side, module, module + 1, level, initial, total, real(recruit), real(dispatch),
                         soldier_id, level, blood, attack, real(speed), hero_id, hero_level, real(h_speed),
                         int(h_blood), real(h_regen), real(h_regen_wait), real(h_relive), int(h_attack),
                         real(h_interval)))
    return rows


def task_rows():
    tables = {}
    tables[0] = [("Rank %d" % lvl, "Reach achievement level %d." % lvl, lvl, 0, 0, 0, 100 * lvl)
                 for lvl in range(2, 16)]
    tables[1] = [("Builder %d" % lvl, "Raise your towers to level %d." % lvl, lvl, 0, 2, 60, 300)
                 for lvl in (5, 10, 15, 20, 25, 30)]
    tables[2] = [("Map %d" % (m + 1), "Win map %d with three stars." % (m + 1), 3, m, 1, 30, 0) for m in range(45)]
    tables[3] = [
        ("Knight's Oath", "Own Sir Aldric.", 1, 0, 1, 50, 0),
        ("Berserker's Oath", "Own Brakka.", 1, 0, 1, 50, 0),
        ("Assassin's Oath", "Own Vesna.", 1, 0, 1, 50, 0),
        ("Veteran", "Raise your battle hero to level 5.", 1, 0, 1, 50, 0),
        ("Led from the Front", "Win 10 battles with a hero.", 10, 0, 2, 50, 500),
        ("Hero's Tally", "Let your hero defeat 100 soldiers.", 100, 0, 2, 50, 500),
        ("Hero's Legend", "Let your hero defeat 500 soldiers.", 500, 0, 2, 50, 1000),
    ]
    tables[4] = [("Scholar %d" % n, "Learn %d talents." % n, n, 0, 2, 60, 200 * n) for n in (1, 4, 8, 12, 16)]
    tables[5] = [("Quartermaster %d" % n, "Use %d props in battle." % n, n, 0, 2, 40, 5 * n) for n in (5, 20, 50, 100)]
    tables[6] = [("Siege %d" % n, "Take %d towers." % n, n, 0, 2, 60, 2 * n) for n in (20, 100, 300, 600)]
    tables[7] = [("Slayer %d" % n, "Defeat %d soldiers." % n, n, 0, 2, 60, n // 5) for n in (200, 1000, 3000, 8000)]
    tables[8] = [("Chapter %d" % (k + 1), "Clear every map of chapter %d." % (k + 1), 1, k, 2, 150, 1500)
                 for k in range(3)]
    out = ""
    for t in range(9):
        rows = [(i, sql_text(name), sql_text(desc), 0, target, condition, rtype, points, coins, 0, 1)
                for i, (name, desc, target, condition, rtype, points, coins) in enumerate(tables[t])]
        out += insert("TaskList%d" % t, rows)
    return out


def main():
    with open(CAMPAIGN) as f:
        campaign = json.load(f)
    parts = ["-- Generated by generate_content.py from content/campaign.json; edit the generator, not this file.\n"]

    parts.append(insert("UserInfo", [(0, 0, 0, 500, 0, 1, 1, 1, 0, 1)]))
    parts.append(insert("Goods", [(g, 0, sql_text(name), sql_text(desc), real(price), coins, real(rate), 0, 1)
                                  for g, name, desc, price, coins, rate in GOODS]))
    parts.append(insert("Prop", [(p, p, sql_text(name), sql_text(desc), price, stock, limit, real(value),
                                  real(radius), real(duration), real(wait), 1)
                                 for p, name, desc, price, stock, limit, value, radius, duration, wait in PROPS]))
    parts.append(task_rows())
    parts.append(insert("Achieve", [(lvl, sql_text(ACHIEVE_NAMES[lvl - 1]), ACHIEVE_POINTS[lvl - 1],
                                     ACHIEVE_POINTS[lvl]) for lvl in range(1, 16)]))
    parts.append(insert("Talent", [(t, kind, sql_text(name), sql_text(desc), value, 0, 0, unlock, price)
                                   for t, kind, name, desc, value, unlock, price in TALENTS]))
    parts.append(insert("Skill", [(s, kind, sql_text(name), sql_text(desc)) for s, kind, name, desc in SKILLS]))
    parts.append(insert("SkillLevel", [(s, lvl, real(skill_level(s, lvl)[0]), real(skill_level(s, lvl)[1]))
                                       for s, *_ in SKILLS for lvl in range(1, 6)]))
    parts.append(insert("Soldier", [(s, sql_text(name), sql_text(desc)) for s, name, desc in SOLDIERS]))
    parts.append(insert("SoldierLevel", [(lvl, *soldier_stats(lvl)[:2], real(soldier_stats(lvl)[2]),
                                          100 + tower_of_level(lvl) - 1) for lvl in range(1, 31)]))
    parts.append(insert("Hero", [(h, sql_text(name), sql_text(desc), a, b, price, 0, 1)
                                 for h, name, desc, a, b, price in HEROES] +
                        [(h, sql_text(name), sql_text(desc), a, b, price, 0, 0)
                         for h, name, desc, a, b, price in COMING_SOON_HEROES]))
    hero_levels = []
    for h, *_ in HEROES:
        for lvl in range(1, 6):
            speed, blood, regen, regen_wait, relive, attack, interval = hero_stats(h, lvl)
            hero_levels.append((h, lvl, HERO_EXP[lvl - 1][0], HERO_EXP[lvl - 1][1], real(speed), blood, real(regen),
                                real(regen_wait), real(relive), attack, real(interval)))
    parts.append(insert("HeroLevel", hero_levels))
    parts.append(insert("Tower", [(t, sql_text(name), sql_text(desc)) for t, name, desc in TOWERS]))
    tower_levels = []
    for lvl in range(1, 31):
        initial, total, recruit, dispatch = tower_stats(lvl)
        tower_levels.append((lvl, upgrade_price(lvl - 1) if lvl > 1 else 0, upgrade_price(lvl),
                             upgrade_achieve_level(lvl - 1) if lvl > 1 else 1, upgrade_achieve_level(lvl), initial,
                             total, real(recruit), real(dispatch), tower_of_level(lvl), 100 + tower_of_level(lvl) - 1,
                             lvl))
    parts.append(insert("TowerLevel", tower_levels))
    parts.append(insert("MapConfig", map_config_rows(campaign)))
    parts.append(insert("Map", map_rows(campaign)))
    parts.append(insert("LoginGiftReward", LOGIN_REWARDS))
    parts.append(insert("LoginGift", [(day, day + 1, 0) for day in range(7)]))

    with open(sys.argv[1] if len(sys.argv) > 1 else OUTPUT, "w") as f:
        f.write("\n".join(parts))


if __name__ == "__main__":
    main()
