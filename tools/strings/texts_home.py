"""Texts of the home, campaign and daily screens: the home hub's buttons, the pre-battle loading scene and its tips,
the map selection's hero tip, the achievement popup, the daily login gift and the coin shop. The loading caption's
dots ("Loading .", "Loading ..", "Loading ...") are written by the game itself, not taken from the table.
"""

TEXTS = {
    # The home hub's six navigation buttons.
    "STR_HOMESCENE_BUTTONBATTLE": ("Battle", "战斗"),
    "STR_HOMESCENE_BUTTONCASTLE": ("Towers", "塔楼"),
    "STR_HOMESCENE_BUTTONHEROROOM": ("Heroes", "英雄"),
    "STR_HOMESCENE_BUTTONPROP": ("Props", "道具"),
    "STR_HOMESCENE_BUTTONTASK": ("Tasks", "任务"),
    "STR_HOMESCENE_BUTTONTATENT": ("Talents", "天赋"),
    # The pre-battle loading scene: its caption before the dots, and the prefix of the tips' keys.
    "STR_LOADSCENE_LOADING": ("Loading", "加载中"),
    "STR_LOADSCENE_LOADINGTIPS": ("Tip", "提示"),
    # The map selection: the tip over map 4's card on the first visit.
    "STR_MAPSCENE_HEROTIP": ("A hero waits here", "英雄在此等候"),
    # The settings popup's title.
    "STR_SETLAYER_TITLE": ("Settings", "设置"),
    # The question Back on the home hub asks when no host takes the wish to leave (Yes is "STR_WARNBOXLAYER_QUIT").
    "STR_WARNBOXLAYER_QUITTITLE": ("Leave the game?", "退出游戏？"),
    "STR_WARNBOXLAYER_QUITMESSAGE": ("Your progress is saved.", "你的进度已保存。"),
    "STR_WARNBOXLAYER_STAY": ("Stay", "继续游戏"),
    # The achievement popup.
    "STR_ACHIEVELAYER_ACHIEVELEVEL": ("Rank", "军衔"),
    "STR_ACHIEVELAYER_ACHIEVEPOINT": ("Glory", "荣誉"),
    "STR_ACHIEVELAYER_ACHIEVEREWARD": ("Rank reward", "军衔奖励"),
    "STR_ACHIEVELAYER_NEXTUNLOCKTALENT": ("Next rank unlocks", "下一军衔解锁"),
    # The daily login gift: its title, the day caption's prefix and the tips after a claim.
    "STR_LOGINGIFTLAYER_TITLE": ("Daily Gift", "每日礼包"),
    "STR_LOGINGIFTLAYER_DAY": ("Day", "天"),
    "STR_LOGINGIFTLAYER_CLAIMHINT": ("Tap today's card to claim your gift", "点击今天的卡片领取礼物"),
    "STR_LOGINGIFT_SUCCESS": ("Today's gift is yours!", "今日礼包领取成功！"),
    "STR_LOGINGIFT_FAILURE": ("Nothing to collect today.", "今天没有可领取的奖励。"),
    # The coin shop.
    "STR_COINSCENE_TITLE": ("Coin Shop", "金币商店"),
    "STR_COINSCENE_POPULAR": ("Most popular", "最受欢迎"),
}

# The five tips of the loading scene, shown in turn: "STR_LOADSCENE_LOADINGTIPS1" to "...5". Any of them can show
# before any battle, the first one included, so each holds for a player who owns no hero and no prop yet.
LOADING_TIPS = [
    ("Drag from your tower to a linked tower to send soldiers along the road.", "从己方塔楼拖向相连的塔楼，士兵就会沿路出发。"),
    ("A tower with more soldiers than its attackers holds; capture the weak ones first.", "守军多于来犯之敌的塔楼才守得住，先拿下薄弱的塔楼。"),
    ("Freeze stops enemy towers from recruiting and sending soldiers.", "冰冻能让敌方塔楼停止征兵和出兵。"),
    ("With a hero in battle, tap the hero button, then a road or a tower: the hero walks there.",
     "有英雄随你出战时，先点英雄按钮，再点道路或塔楼，英雄就会走过去。"),
    ("Hold every starred tower when you win to earn all three stars.",
     "获胜时占住所有带星的塔楼，就能拿到全部三颗星。"),
]
for _n, _text in enumerate(LOADING_TIPS, start=1):
    TEXTS["STR_LOADSCENE_LOADINGTIPS%d" % _n] = _text

# The day captions of the seven gift cards, by card index: "STR_LOGINGIFTLAYER_DAY0" to "...6".
for _d in range(7):
    TEXTS["STR_LOGINGIFTLAYER_DAY%d" % _d] = ("Day %d" % (_d + 1), "第%d天" % (_d + 1))
