#!/usr/bin/python3
"""Writes the two string tables, resources/configs/english.xml and resources/configs/chinese.xml.

Every text the game shows is here once, in English and in Chinese. The per-item texts (heroes, skills, talents,
props, tasks, tower levels) follow the rows of the shipped game database (content/sql/generate_content.py), so
that a task's caption says what the task row counts. Texts of one screen or area may also stand in a module of their own beside this file, named texts_<area>.py,
with a dict TEXTS of key -> (English, Chinese); a key given twice anywhere is an error. Run it after changing a
text:

    /usr/bin/python3 tools/strings/make_string_tables.py
"""

import glob
import importlib.util
import os
from xml.sax.saxutils import quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.join(HERE, "..", "..", "resources", "configs")

# Fixed texts: key -> (English, Chinese).
FIXED = {
    "STR_ACHIEVELAYER_ACHIEVELEVEL": ("Rank", "军衔"),
    "STR_ACHIEVELAYER_ACHIEVEPOINT": ("Glory", "荣誉"),
    "STR_ACHIEVELAYER_ACHIEVEREWARD": ("Rank reward", "军衔奖励"),
    "STR_ACHIEVELAYER_NEXTUNLOCKTALENT": ("Next rank unlocks", "下一军衔解锁"),
    "STR_BUYHERO_FAILURE": ("Not enough coins to recruit this hero.", "金币不足，无法招募这位英雄。"),
    "STR_BUYHERO_SUCCESS": ("A new hero joins your banner!", "新英雄加入了你的麾下！"),
    "STR_BUYPROP_COINNOTENOUGH": ("Not enough coins.", "金币不足。"),
    "STR_BUYPROP_SUCCESS": ("Prop bought!", "道具购买成功！"),
    "STR_BUYPROP_UPPERLIMIT": ("You cannot carry any more of this prop.", "这种道具已经带满了。"),
    "STR_COINSCENE_POPULAR": ("Most popular", "最受欢迎"),
    "STR_COINSCENE_TITLE": ("Coin Shop", "金币商店"),
    "STR_HEROSCENE_BUTTONDESELECT": ("Stand down", "休整"),
    "STR_HEROSCENE_BUTTONSELECT": ("To battle", "出战"),
    "STR_HEROSCENE_COMINGSOON": ("Coming soon", "敬请期待"),
    "STR_HEROSCENE_FREEUNLOCK": ("Joins you after your first victory", "首次胜利后免费加入"),
    "STR_HEROSCENE_HEROATTACKNAME": ("Attack", "攻击"),
    "STR_HEROSCENE_HEROATTACKSPEEDNAME": ("Attack interval", "攻击间隔"),
    "STR_HEROSCENE_HEROBLOODNAME": ("Blood", "生命"),
    "STR_HEROSCENE_HERODESC": ("A hero of Ostrovel.", "奥斯特罗维尔的英雄。"),
    "STR_HEROSCENE_HEROMOVESPEEDNAME": ("Move speed", "移动速度"),
    "STR_HEROSCENE_HERONAME": ("Hero", "英雄"),
    "STR_HEROSCENE_SKILLINFO": ("Skills", "技能"),
    "STR_HEROSCENE_TITLE": ("Heroes", "英雄"),
    "STR_HOMESCENE_BUTTONBATTLE": ("Battle", "战斗"),
    "STR_HOMESCENE_BUTTONCASTLE": ("Towers", "塔楼"),
    "STR_HOMESCENE_BUTTONHEROROOM": ("Heroes", "英雄"),
    "STR_HOMESCENE_BUTTONPROP": ("Props", "道具"),
    "STR_HOMESCENE_BUTTONTASK": ("Tasks", "任务"),
    "STR_HOMESCENE_BUTTONTATENT": ("Talents", "天赋"),
    "STR_INITSCENE_LOADINGTEXT1": ("Raising the towers...", "正在筑起塔楼……"),
    "STR_INITSCENE_LOADINGTEXT2": ("Mustering the garrisons...", "正在集结守军……"),
    "STR_INITSCENE_LOADINGTEXT3": ("Opening the roads...", "正在开辟道路……"),
    "STR_LEARNTALENT_SUCCESS": ("Talent learned!", "天赋学习成功！"),
    "STR_LEVELTIP_LEVEL": ("Map", "关卡"),
    "STR_LOADSCENE_LOADING": ("Loading", "加载中"),
    "STR_LOADSCENE_LOADINGTIPS": ("Tip", "提示"),
    "STR_LOGINGIFTLAYER_DAY": ("Day", "天"),
    "STR_LOGINGIFTLAYER_TITLE": ("Daily Gift", "每日礼包"),
    "STR_LOGINGIFT_FAILURE": ("Nothing to collect today.", "今天没有可领取的奖励。"),
    "STR_LOGINGIFT_SUCCESS": ("Today's gift is yours!", "今日礼包领取成功！"),
    "STR_MAPSCENE_HEROTIP": ("A hero waits here", "英雄在此等候"),
    "STR_PROPSCENE_DESC": ("A prop for the battle.", "战斗中使用的道具。"),
    "STR_PROPSCENE_NAME": ("Prop", "道具"),
    "STR_PROPSCENE_TITLE": ("Props", "道具"),
    "STR_RATELAYER_COMMENT": ("Rate us", "去评价"),
    "STR_RATELAYER_NEXTTIME": ("Later", "下次再说"),
    "STR_RATELAYER_TEXT": ("Enjoying Ostrovel? A kind review helps us build new maps.",
                           "喜欢奥斯特罗维尔吗？你的好评会帮助我们打造更多新关卡。"),
    "STR_RESULTLAYER_BUTTONGO": ("Go", "前往"),
    "STR_RESULTLAYER_BUTTONNEXT": ("Next", "下一关"),
    "STR_RESULTLAYER_BUTTONREPLAY": ("Again", "再来一次"),
    "STR_RESULTLAYER_BUTTONRETURN": ("Maps", "返回"),
    "STR_RESULTLAYER_CHOOSECARD": ("Pick a card", "选择一张卡牌"),
    "STR_RESULTLAYER_HEROTIPS": ("A hero can turn the battle. Visit the heroes!", "英雄能扭转战局，快去英雄殿看看！"),
    "STR_RESULTLAYER_HEROUNLOCK": ("Sir Aldric joins you!", "奥德里克爵士加入了你的队伍！"),
    "STR_RESULTLAYER_TALENTTIPS": ("Talents make every tower and hero stronger.", "天赋能让塔楼和英雄更加强大。"),
    "STR_RESULTLAYER_TASKTIPS": ("Finished tasks pay coins and glory.", "完成任务可以获得金币和荣誉。"),
    "STR_RESULTLAYER_TOWERTIPS": ("Stronger towers raise bigger armies.", "升级塔楼，组建更强大的军队。"),
    "STR_RESULTLAYER_WATCHVIDEOCARD": ("Watch a video for one more card", "观看视频再选一张卡牌"),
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
    "STR_WARNBOXLAYER_BUTTONCANCLE": ("Cancel", "取消"),
    "STR_WARNBOXLAYER_BUTTONYES": ("Get coins", "获取金币"),
    "STR_WARNBOXLAYER_MESSAGE": ("You do not have enough coins.\nVisit the coin shop?", "金币不足，是否前往金币商店？"),
    "STR_WARNBOXLAYER_TITLE": ("Not enough coins", "金币不足"),
}

LOADING_TIPS = [
    ("Drag from your tower to a linked tower to send soldiers along the road.", "从己方塔楼拖向相连的塔楼，士兵就会沿路出发。"),
    ("A tower with more soldiers than its attackers holds; capture the weak ones first.", "守军多于来犯之敌的塔楼才守得住，先拿下薄弱的塔楼。"),
    ("Freeze stops enemy towers from recruiting and sending soldiers.", "冰冻能让敌方塔楼停止征兵和出兵。"),
    ("Tap your hero, then tap a road to send him there.", "点选英雄，再点一下道路，英雄就会前往那里。"),
    ("Keep your towers standing to earn three stars.", "保住你的塔楼，才能拿到三颗星。"),
]

DAYS = [("Day %d" % (d + 1), "第%d天" % (d + 1)) for d in range(7)]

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
    3: ("Stout Heart: the hero has 30 more blood.", "坚毅之心：英雄生命值增加30。", 3),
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
    0: ("Fire", "火焰", "Burns the soldiers of the towers it falls on.", "焚烧落点处塔楼中的士兵。"),
    1: ("Freeze", "冰冻", "The towers it falls on can neither recruit nor send soldiers for a while.", "落点处的塔楼在一段时间内无法征兵和出兵。"),
    2: ("Lightning", "闪电", "Strikes the soldiers of one spot.", "雷击一处的士兵。"),
    3: ("Horn", "号角", "For a while your towers recruit twice as fast.", "一段时间内，己方塔楼征兵速度翻倍。"),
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


def all_texts():
    """key -> (English, Chinese), in the order the files list them."""
    texts = dict(FIXED)
    for i, (en, zh) in enumerate(LOADING_TIPS, start=1):
        texts["STR_LOADSCENE_LOADINGTIPS%d" % i] = (en, zh)
    for d, (en, zh) in enumerate(DAYS):
        texts["STR_LOGINGIFTLAYER_DAY%d" % d] = (en, zh)
    for t, (en, zh) in TASK_TABS.items():
        texts["STR_TASKSCENE_BUTTON%d" % t] = (en, zh)
    for (kind, task), (name_en, name_zh, desc_en, desc_zh) in sorted(task_texts().items()):
        texts["STR_TASKSCENE_NAME%d_%d" % (kind, task)] = (name_en, name_zh)
        texts["STR_TASKSCENE_DESC%d_%d" % (kind, task)] = (desc_en, desc_zh)
    for h, (name_en, name_zh, desc_en, desc_zh) in HEROES.items():
        texts["STR_HEROSCENE_HERONAME%d" % h] = (name_en, name_zh)
        texts["STR_HEROSCENE_HERODESC%d" % h] = (desc_en, desc_zh)
    for s, (name_en, name_zh, desc_en, desc_zh) in SKILLS.items():
        texts["STR_SKILLLAYER_NAME%d" % s] = (name_en, name_zh)
        texts["STR_SKILLLAYER_DESC%d" % s] = (desc_en, desc_zh)
    for t, (desc_en, desc_zh, rank) in TALENTS.items():
        texts["STR_TALENTSCENE_DESC%d" % t] = (desc_en, desc_zh)
        texts["STR_TALENTSCENE_UNLOCKDESC%d" % t] = ("Unlocks at rank %d" % rank, "军衔%d级解锁" % rank)
    for level in range(1, 31):
        rank = tower_unlock_rank(level)
        if rank:
            texts["STR_TOWERSCENE_UPGRADEDESC%d" % level] = ("Reach rank %d to upgrade" % rank, "军衔达到%d级后可升级" % rank)
        else:
            texts["STR_TOWERSCENE_UPGRADEDESC%d" % level] = ("Highest level", "已达最高等级")
    for p, (name_en, name_zh, desc_en, desc_zh) in PROPS.items():
        texts["STR_PROPSCENE_NAME%d" % p] = (name_en, name_zh)
        texts["STR_PROPSCENE_DESC%d" % p] = (desc_en, desc_zh)
    for key, value in area_texts().items():
        if key in texts:
            raise SystemExit("text key %s is given twice" % key)
        texts[key] = value
    return texts


def area_texts():
    """key -> (English, Chinese) from every texts_<area>.py module beside this file."""
    texts = {}
    for path in sorted(glob.glob(os.path.join(HERE, "texts_*.py"))):
        found = importlib.util.spec_from_file_location(os.path.basename(path)[:-3], path)
        module = importlib.util.module_from_spec(found)
        found.loader.exec_module(module)
        for key, value in module.TEXTS.items():
            if key in texts:
                raise SystemExit("text key %s is given twice (%s)" % (key, os.path.basename(path)))
            if not (isinstance(value, tuple) and len(value) == 2):
                raise SystemExit("text %s in %s is not an (English, Chinese) pair" % (key, os.path.basename(path)))
            texts[key] = value
    return texts


def write(path, language, texts):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<gametexts language=\"%s\">" % language]
    for key in sorted(texts):
        value = texts[key][0 if language == "en" else 1]
        lines.append("    <gametext id=%s str=%s/>" % (quoteattr(key), quoteattr(value)))
    lines.append("</gametexts>")
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    texts = all_texts()
    write(os.path.join(OUT_DIR, "english.xml"), "en", texts)
    write(os.path.join(OUT_DIR, "chinese.xml"), "zh", texts)
    print("%d texts in each table" % len(texts))


if __name__ == "__main__":
    main()
