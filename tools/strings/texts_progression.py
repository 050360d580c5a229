"""The texts of the progression screens (tasks, heroes and skills, talents, towers, props), merged into the
string tables by make_string_tables.py. The per-item texts follow the rows of the shipped game database
(content/sql/generate_content.py), so that a task's caption says what the task row counts."""

TEXTS = {
    "STR_BUYHERO_FAILURE": ("Not enough coins to recruit this hero.", "金币不足，无法招募这位英雄。"),
    "STR_BUYHERO_SUCCESS": ("A new hero joins your banner!", "新英雄加入了你的麾下！"),
    "STR_HEROSCENE_BUTTONDESELECT": ("Stand down", "休整"),
    "STR_HEROSCENE_BUTTONSELECT": ("To battle", "出战"),
    "STR_HEROSCENE_COMINGSOON": ("Coming soon", "敬请期待"),
    "STR_HEROSCENE_FREEUNLOCK": ("Joins free when you win map 4", "通关第4关后免费加入"),
    "STR_HEROSCENE_HEROATTACKNAME": ("Attack", "攻击"),
    "STR_HEROSCENE_HEROATTACKSPEEDNAME": ("Attack interval", "攻击间隔"),
    "STR_HEROSCENE_HEROBLOODNAME": ("Health", "生命"),
    "STR_HEROSCENE_HERODESC": ("A hero of Ostrovel.", "奥斯特罗维尔的英雄。"),
    "STR_HEROSCENE_HEROMOVESPEEDNAME": ("Move speed", "移动速度"),
    "STR_HEROSCENE_HERONAME": ("Hero", "英雄"),
    "STR_HEROSCENE_SKILLINFO": ("Skills", "技能"),
    "STR_HEROSCENE_TITLE": ("Heroes", "英雄"),
    "STR_LEARNTALENT_SUCCESS": ("Talent learned!", "天赋学习成功！"),
    "STR_PROPSCENE_DESC": ("A prop for the battle.", "战斗中使用的道具。"),
    "STR_PROPSCENE_NAME": ("Prop", "道具"),
    "STR_PROPSCENE_TITLE": ("Props", "道具"),
    "STR_SELECTHERO_NOTOPEN": ("This hero is not ready yet.", "这位英雄尚未开放。"),
    "STR_SKILLLAYER_DESC": ("A hero's skill.", "英雄的技能。"),
    "STR_SKILLLAYER_NAME": ("Skill", "技能"),
    "STR_TALENTSCENE_BUTTONLEARN": ("Learn", "学习"),
    "STR_TALENTSCENE_DESC": ("A talent.", "天赋。"),
    "STR_TALENTSCENE_HERODESC": ("Hero talents make your hero stronger.", "英雄天赋：增强你的英雄。"),
    "STR_TALENTSCENE_LEARNED": ("Learned", "已学习"),
    "STR_TALENTSCENE_PROPDESC": ("Prop talents make your props stronger.", "道具天赋：增强你的道具。"),
    "STR_TALENTSCENE_TITLE": ("Talents", "天赋"),
    "STR_TALENTSCENE_TOWERDESC": ("Tower talents make your towers stronger.", "塔楼天赋：增强你的塔楼。"),
    "STR_TALENTSCENE_UNLOCKDESC": ("Unlocked by a higher rank.", "提升军衔后解锁。"),
    "STR_TASKSCENE_BUTTON": ("Tasks", "任务"),
    "STR_TASKSCENE_BUTTONCLAIM": ("Claim", "领取"),
    "STR_TASKSCENE_DESC": ("A task.", "任务。"),
    "STR_TASKSCENE_NAME": ("Task", "任务"),
    "STR_TASKSCENE_TITLE": ("Tasks", "任务"),
    "STR_TOWERSCENE_ATTRIBUTES": ("Attributes", "属性"),
    "STR_TOWERSCENE_DISPATCHSPEED": ("Dispatch interval", "出兵间隔"),
    "STR_TOWERSCENE_LEVEL": ("Level", "等级"),
    "STR_TOWERSCENE_POPULATION": ("Garrison", "驻军上限"),
    "STR_TOWERSCENE_RECRUITSPEED": ("Recruit interval", "征兵间隔"),
    "STR_TOWERSCENE_TITLE": ("Towers", "塔楼"),
    "STR_TOWERSCENE_UPGRADEDESC": ("A higher rank opens the next level.", "提升军衔后可继续升级。"),
    "STR_UPGRADETOWER_FAILURE": ("Not enough coins to upgrade.", "金币不足，无法升级。"),
    "STR_UPGRADETOWER_SUCCESS": ("Your towers grow stronger!", "塔楼升级成功！"),
}

TASK_TABS = {
    1: ("Towers", "塔楼"), 2: ("Stars", "星级"), 3: ("Heroes", "英雄"), 4: ("Talents", "天赋"),
    5: ("Props", "道具"), 6: ("Conquest", "征服"), 7: ("Slayer", "杀敌"), 8: ("Chapters", "章节"),
}

HEROES = {
    1: ("Sir Aldric", "奥德里克爵士", "A knight who heals himself in the thick of battle.", "身先士卒的骑士，能在激战中为自己疗伤。"),
    2: ("Brakka", "布拉卡", "A berserker whose skin turns to iron when the blows rain down.", "狂战士，刀剑如雨时皮肤坚如钢铁。"),
    3: ("Vesna", "维斯娜", "An assassin who strikes twice before the enemy can blink.", "刺客，敌人还未眨眼便已出手两次。"),
    4: ("The Stranger", "神秘旅人", "A traveller from beyond the hills. Not yet ready to fight.", "来自群山之外的旅人，尚未准备好出战。"),
}

SKILLS = {
    1: ("Sweeping Blade", "横扫之刃", "A wide cut that fells the soldiers around the knight.", "大范围横斩，击倒骑士身边的士兵。"),
    2: ("Second Breath", "重振之息", "The knight catches his breath and heals at once.", "骑士调整呼吸，立即恢复生命。"),
    3: ("Ground Breaker", "裂地击", "A blow that shakes the road and the soldiers on it.", "重击地面，震倒道路上的士兵。"),
    4: ("Iron Skin", "钢铁之肤", "For a while no blow can hurt the berserker.", "一段时间内，任何攻击都无法伤害狂战士。"),
    5: ("Shadow Cut", "暗影斩", "A strike out of nowhere on the soldiers nearby.", "神出鬼没的一击，斩向附近的士兵。"),
    6: ("Blade Frenzy", "狂刃", "For a while the assassin strikes far faster.", "一段时间内，刺客的攻击速度大幅提升。"),
}

# Talents: (English description, Chinese description, rank that unlocks it), ids 1..16.
TALENTS = {
    1: ("Swift Arm: hero attacks come 20% sooner.", "迅捷之臂：英雄攻击间隔缩短20%。", 2),
    2: ("Battle Lore: the hero gains one more experience per kill.", "战斗学识：英雄每次击杀额外获得1点经验。", 5),
    3: ("Stout Heart: the hero has 30 more health.", "坚毅之心：英雄生命值增加30。", 3),
    4: ("Quick Mending: the hero starts healing 25% sooner.", "快速愈合：英雄开始回血的等待时间缩短25%。", 6),
    5: ("Deep Mending: the hero heals 25% more often.", "深度愈合：英雄回血频率提高25%。", 8),
    6: ("Second Wind: a fallen hero returns 30% sooner.", "再起之风：英雄阵亡后复活时间缩短30%。", 9),
    7: ("Barracks: every tower holds 10 more soldiers.", "兵营：每座塔楼驻军上限增加10。", 2),
    8: ("Drill Masters: towers recruit 15% faster.", "操练大师：塔楼征兵速度提高15%。", 4),
    9: ("Fast Roads: towers send soldiers 15% faster.", "急行军：塔楼出兵速度提高15%。", 6),
    10: ("Warm Welcome: a captured tower starts with 5 soldiers.", "热烈欢迎：占领的塔楼初始拥有5名士兵。", 7),
    11: ("Quartermaster: props are ready again 20% sooner.", "军需官：道具冷却时间缩短20%。", 3),
    12: ("Hotter Fire: fire kills 2 more soldiers.", "烈焰：火焰额外消灭2名士兵。", 4),
    13: ("Deep Frost: freeze lasts 30% longer.", "深寒：冰冻持续时间延长30%。", 5),
    14: ("Chain Bolt: lightning kills 2 more soldiers.", "连锁闪电：闪电额外消灭2名士兵。", 7),
    15: ("Loud Horn: the horn lasts 30% longer.", "嘹亮号角：号角持续时间延长30%。", 8),
    16: ("Lucky Charm: a cast prop comes back one time in twenty.", "幸运符：使用道具时有二十分之一的几率返还。", 10),
}

PROPS = {
    0: ("Fire", "火焰", "Burns soldiers in the tower it falls on.", "焚烧落点塔楼中的士兵。"),
    1: ("Freeze", "冰冻", "The tower it falls on stops recruiting and sending for a while.", "落点塔楼一段时间内\n无法征兵和出兵。"),
    2: ("Lightning", "闪电", "Strikes every tower of the side it falls on, killing soldiers.", "雷击落点一方所有塔楼，\n消灭其中的士兵。"),
    3: ("Horn", "号角", "For a while your towers recruit twice as fast.", "一段时间内，\n己方塔楼征兵速度翻倍。"),
}


def tower_unlock_rank(level):
    """The rank (achievement level) the next tower upgrade needs, as the shipped TowerLevel rows hold it."""
    return 0 if level >= 30 else min(15, 1 + level // 2)


def task_texts():
    """(type, id) -> (name en, name zh, description en, description zh), following the task rows."""
    tasks = {}

    def put(kind, rows):
        for i, row in enumerate(rows):
            tasks[(kind, i)] = row

    put(0, [("Rank %d" % lvl, "军衔 %d" % lvl, "Reach rank %d." % lvl, "军衔达到%d级。" % lvl) for lvl in range(2, 16)])
    put(1, [("Builder %d" % lvl, "建造者 %d" % lvl, "Raise your towers to level %d." % lvl, "将塔楼升到%d级。" % lvl)
            for lvl in (5, 10, 15, 20, 25, 30)])
    put(2, [("Map %d" % (m + 1), "第%d关" % (m + 1), "Win map %d with three stars." % (m + 1), "以三星通关第%d关。" % (m + 1))
            for m in range(45)])
    put(3, [
        ("Knight's Oath", "骑士之誓", "Recruit Sir Aldric.", "招募奥德里克爵士。"),
        ("Berserker's Oath", "狂战士之誓", "Recruit Brakka.", "招募布拉卡。"),
        ("Assassin's Oath", "刺客之誓", "Recruit Vesna.", "招募维斯娜。"),
        ("Veteran", "百战老兵", "Raise your battle hero to level 5.", "将出战英雄提升到5级。"),
        ("Led from the Front", "身先士卒", "Win 10 battles with a hero.", "带着英雄赢得10场战斗。"),
        ("Hero's Tally", "英雄战绩", "Let your hero defeat 100 soldiers.", "让你的英雄击败100名士兵。"),
        ("Hero's Legend", "英雄传奇", "Let your hero defeat 500 soldiers.", "让你的英雄击败500名士兵。"),
    ])
    put(4, [("Scholar %d" % n, "学者 %d" % n,
             "Learn your first talent." if n == 1 else "Learn %d talents." % n,
             "学习第一个天赋。" if n == 1 else "学习%d个天赋。" % n) for n in (1, 4, 8, 12, 16)])
    put(5, [("Quartermaster %d" % n, "军需官 %d" % n, "Use %d props in battle." % n, "在战斗中使用%d次道具。" % n)
            for n in (5, 20, 50, 100)])
    put(6, [("Siege %d" % n, "攻城 %d" % n, "Take %d towers." % n, "占领%d座塔楼。" % n) for n in (20, 100, 300, 600)])
    put(7, [("Slayer %d" % n, "杀敌 %d" % n, "Defeat %d soldiers." % n, "击败%d名士兵。" % n) for n in (200, 1000, 3000, 8000)])
    put(8, [("Chapter %d" % (k + 1), "第%d章" % (k + 1), "Clear every map of chapter %d." % (k + 1), "通关第%d章的所有关卡。" % (k + 1))
            for k in range(3)])
    return tasks


def _add_per_item_texts():
    for t, (en, zh) in TASK_TABS.items():
        TEXTS["STR_TASKSCENE_BUTTON%d" % t] = (en, zh)
    for (kind, task), (name_en, name_zh, desc_en, desc_zh) in sorted(task_texts().items()):
        TEXTS["STR_TASKSCENE_NAME%d_%d" % (kind, task)] = (name_en, name_zh)
        TEXTS["STR_TASKSCENE_DESC%d_%d" % (kind, task)] = (desc_en, desc_zh)
    for h, (name_en, name_zh, desc_en, desc_zh) in HEROES.items():
        TEXTS["STR_HEROSCENE_HERONAME%d" % h] = (name_en, name_zh)
        TEXTS["STR_HEROSCENE_HERODESC%d" % h] = (desc_en, desc_zh)
    for s, (name_en, name_zh, desc_en, desc_zh) in SKILLS.items():
        TEXTS["STR_SKILLLAYER_NAME%d" % s] = (name_en, name_zh)
        TEXTS["STR_SKILLLAYER_DESC%d" % s] = (desc_en, desc_zh)
    for t, (desc_en, desc_zh, rank) in TALENTS.items():
        TEXTS["STR_TALENTSCENE_DESC%d" % t] = (desc_en, desc_zh)
        TEXTS["STR_TALENTSCENE_UNLOCKDESC%d" % t] = ("Unlocks at rank %d" % rank, "军衔%d级解锁" % rank)
    for level in range(1, 31):
        rank = tower_unlock_rank(level)
        if rank:
            TEXTS["STR_TOWERSCENE_UPGRADEDESC%d" % level] = ("Reach rank %d to upgrade" % rank, "军衔达到%d级后可升级" % rank)
        else:
            TEXTS["STR_TOWERSCENE_UPGRADEDESC%d" % level] = ("Highest level", "已达最高等级")
    for p, (name_en, name_zh, desc_en, desc_zh) in PROPS.items():
        TEXTS["STR_PROPSCENE_NAME%d" % p] = (name_en, name_zh)
        TEXTS["STR_PROPSCENE_DESC%d" % p] = (desc_en, desc_zh)


_add_per_item_texts()
