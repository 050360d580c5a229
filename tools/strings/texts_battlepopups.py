"""Texts of the battle's popups: the level banner, the rate prompt, the luck box and the result screen with its
reward cards, free hero and guide tip, and the pause dialog's title (its buttons speak in pictures).

TEXTS go into the string tables (make_string_tables.py). TREE_TEXTS are written straight into the node trees
that exist once per language (the chest "GameAnimation/EN_baoxiang.csb" and "CN_baoxiang.csb", made by
tools/trees/make_battle_popups.py); they are not string-table keys.
"""

TEXTS = {
    # The level banner: "Map 05".
    "STR_LEVELTIP_LEVEL": ("Map", "关卡"),
    # The pause dialog.
    "STR_PAUSELAYER_TITLE": ("Paused", "暂停"),
    # The rate prompt.
    "STR_RATELAYER_TEXT": ("Enjoying Ostrovel? A kind review helps us build new maps. Rate us and take 5000 coins!",
                           "喜欢奥斯特罗维尔吗？你的好评会帮助我们打造新关卡。去评价即得5000金币！"),
    "STR_RATELAYER_NEXTTIME": ("Later", "下次再说"),
    "STR_RATELAYER_COMMENT": ("Rate us", "去评价"),
    # The result screen.
    "STR_RESULTLAYER_BUTTONRETURN": ("Home", "主页"),
    "STR_RESULTLAYER_BUTTONREPLAY": ("Again", "再来一次"),
    "STR_RESULTLAYER_BUTTONNEXT": ("Next", "下一关"),
    "STR_RESULTLAYER_CHOOSECARD": ("Pick a card", "选择一张卡牌"),
    "STR_RESULTLAYER_WATCHVIDEOCARD": ("Watch a video to turn a reward card", "观看视频，翻开一张奖励卡"),
    "STR_RESULTLAYER_HEROUNLOCK": ("Sir Aldric joins you!", "奥德里克爵士加入你的队伍！"),
    "STR_RESULTLAYER_BUTTONGO": ("Go", "前往"),
    "STR_RESULTLAYER_TASKTIPS": ("A task is done: claim its reward!", "有任务已完成，快去领取奖励！"),
    "STR_RESULTLAYER_HEROTIPS": ("You can recruit a new hero!", "你可以招募一位新英雄了！"),
    "STR_RESULTLAYER_TOWERTIPS": ("Your towers can be upgraded!", "你的塔楼可以升级了！"),
    "STR_RESULTLAYER_TALENTTIPS": ("A talent is ready to learn!", "有天赋可以学习了！"),
}

# Per language (English, Chinese): the caption over the chest of the luck box and on the battle's HUD, and the
# hint that comes up when the chest has landed in the luck box.
TREE_TEXTS = {
    "chest_caption": ("Lucky chest", "幸运宝箱"),
    "chest_hint": ("Tap to open!", "点击开启！"),
}
