"""Texts of the tutorial guides: what the herald says in each guide's speech panel.

The guide node trees ("GameAnimation/EN_yindao_*.csb" and "CN_yindao_*.csb", written by
tools/trees/make_guide_trees.py) carry these texts, one text node per clip; the keys name the tree and the clip
that shows the text ("STR_GUIDE_BATTLE1_STEP0103" is shown by clip "step0103" of "battle_1"). The "_DONE" text
is the closing line shown while the guide's "disappear" clip plays.
"""

TEXTS = {
    # Home hub: the battle button.
    "STR_GUIDE_MAIN_APPEAR": (
        "Welcome, Commander! The roads need you. Tap Battle to march out.",
        "欢迎你，指挥官！道路需要你。点击“战斗”出征吧！"),
    # Map selection: the first map card.
    "STR_GUIDE_CHECKPOINT_APPEAR": (
        "This is the campaign map. Tap the first map to begin your campaign.",
        "这里是战役地图。点击第一关，开始你的征程。"),
    # Game guide 1: dispatch, stop a stream, attack again.
    "STR_GUIDE_BATTLE1_STEP0101": (
        "The red towers belong to the enemy. Take every one of them to win!",
        "红色的塔楼属于敌人。把它们全部攻下就能获胜！"),
    "STR_GUIDE_BATTLE1_STEP0102": (
        "The blue towers are yours. Each one raises soldiers over time.",
        "蓝色的塔楼是你的。每座塔楼都会不断招募士兵。"),
    "STR_GUIDE_BATTLE1_STEP0103": (
        "Drag from your tower to the enemy tower to send your soldiers.",
        "从你的塔楼拖向敌方塔楼，派出你的士兵。"),
    "STR_GUIDE_BATTLE1_STEP0104": (
        "Well done! Your soldiers march along the road to the enemy.",
        "干得好！你的士兵正沿着道路向敌人进军。"),
    "STR_GUIDE_BATTLE1_STEP0105": (
        "To stop a stream, tap the tower that is sending, then press Stop.",
        "想停止派兵，就点正在出兵的塔楼，再按“停止”。"),
    "STR_GUIDE_BATTLE1_STEP0106": (
        "Now attack again: drag from your tower to the enemy tower.",
        "现在再次进攻：从你的塔楼拖向敌方塔楼。"),
    "STR_GUIDE_BATTLE1_DONE": (
        "Good! Take the enemy's main city to win the battle.",
        "很好！攻下敌人的主城就能赢得战斗。"),
    # Game guide 2: a neutral tower.
    "STR_GUIDE_BATTLE2_STEP0201": (
        "Grey towers are neutral. They never attack, but they guard themselves.",
        "灰色的塔楼是中立的。它们不会进攻，但会守卫自己。"),
    "STR_GUIDE_BATTLE2_STEP0202": (
        "Drag from your tower to the neutral tower to take it.",
        "从你的塔楼拖向中立塔楼，把它占领。"),
    "STR_GUIDE_BATTLE2_STEP0203": (
        "Your soldiers are on their way. Wait until the tower is yours.",
        "你的士兵正在路上，等这座塔楼归你所有。"),
    "STR_GUIDE_BATTLE2_STEP0204": (
        "The tower is yours! Now send its soldiers against the enemy.",
        "塔楼归你了！现在派它的士兵去攻打敌人。"),
    "STR_GUIDE_BATTLE2_DONE": (
        "Every tower you take raises more soldiers. Onward!",
        "每占领一座塔楼，就能招募更多士兵。前进！"),
    # Game guide 3: stars, two neutral towers.
    "STR_GUIDE_BATTLE3_STEP0301": (
        "See the stars over the towers? Hold starred towers when you win to earn up to three stars.",
        "看到塔楼上的星星了吗？\n获胜时占有带星的塔楼，最多可以获得三颗星。"),
    "STR_GUIDE_BATTLE3_STEP0302": (
        "Take the neutral towers. Drag from your tower to the first one.",
        "占领中立塔楼。从你的塔楼拖向第一座。"),
    "STR_GUIDE_BATTLE3_STEP0303": (
        "Now the second one: drag from your tower to the other neutral tower.",
        "再占领第二座：从你的塔楼拖向另一座中立塔楼。"),
    "STR_GUIDE_BATTLE3_DONE": (
        "More towers, more stars. Win it, Commander!",
        "塔楼越多，星星越多。拿下胜利吧，指挥官！"),
    # Game guide 4: the props.
    "STR_GUIDE_BATTLE4_STEP0401": (
        "First take the neutral tower in front of you.",
        "先占领你前方的中立塔楼。"),
    "STR_GUIDE_BATTLE4_STEP0402": (
        "Good! Hold on, Commander, I have something for you...",
        "很好！稍等，指挥官，我给你准备了些东西……"),
    "STR_GUIDE_BATTLE4_STEP0403": (
        "Props! Drag the fire onto the enemy tower to burn its soldiers.",
        "道具来了！把火焰拖到敌方塔楼上，烧掉它的士兵。"),
    "STR_GUIDE_BATTLE4_STEP0404": (
        "Drag the frost onto the enemy tower to freeze its soldiers.",
        "把冰霜拖到敌方塔楼上，冻住它的士兵。"),
    "STR_GUIDE_BATTLE4_STEP0405": (
        "Drag the lightning onto the neutral tower to strike its guards.",
        "把闪电拖到中立塔楼上，击打它的守卫。"),
    "STR_GUIDE_BATTLE4_STEP0406": (
        "Blow the horn over your own tower: your towers work faster for a while.",
        "在你的塔楼上吹响号角：\n你的塔楼会在一段时间内加快行动。"),
    "STR_GUIDE_BATTLE4_DONE": (
        "Props need time to recharge after use. Use them well!",
        "道具使用后需要时间冷却，好好利用吧！"),
    # Hero guide.
    "STR_GUIDE_BATTLE5_STEP0501": (
        "Your hero is here! Tap the hero icon, then tap the enemy's main city to send your hero there.",
        "你的英雄来了！先点击英雄头像，\n再点击敌人的主城，派英雄前往。"),
    "STR_GUIDE_BATTLE5_DONE": (
        "Heroes fight on their own and grow stronger with every victory.",
        "英雄会自行作战，每一次胜利都会让他更加强大。"),
    # Result screen.
    "STR_GUIDE_SETTLEMENTWIN_APPEAR": (
        "Three stars! Pick one of the cards to claim your reward.",
        "三星通关！选择一张卡牌领取你的奖励。"),
    "STR_GUIDE_SETTLEMENTFAIL_APPEAR": (
        "Defeated this time. Upgrade your towers and heroes, then try again!",
        "这次失利了。升级你的塔楼和英雄，再来一次吧！"),
}
