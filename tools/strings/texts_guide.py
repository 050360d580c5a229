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
    # Game guide 1: the two main cities, dispatch, stop a stream, attack again. The main city of each side wears
    # its side's gem: taking the enemy's wins the battle, losing one's own loses it.
    "STR_GUIDE_BATTLE1_STEP0101": (
        "The red towers belong to the enemy. The one with the red gem is their main city: take it and you win!",
        "红色的塔楼属于敌人。顶上有红宝石的那座是敌人的主城，攻下它就能获胜！"),
    "STR_GUIDE_BATTLE1_STEP0102": (
        "This blue tower is yours, and its blue gem makes it your main city. If the enemy takes it, you lose!",
        "蓝色的塔楼是你的，顶上的蓝宝石表示这是你的主城。主城一旦被敌人攻下，你就输了！"),
    "STR_GUIDE_BATTLE1_STEP0103": (
        "Drag from your tower to the nearest enemy tower to send your soldiers.",
        "从你的塔楼拖向最近的敌方塔楼，派出你的士兵。"),
    "STR_GUIDE_BATTLE1_STEP0104": (
        "Well done! Your soldiers march along the road. Every tower raises new soldiers over time.",
        "干得好！士兵正沿着道路进军。每座塔楼都会不断招募新兵。"),
    "STR_GUIDE_BATTLE1_STEP0105": (
        "To stop a stream, tap the tower that is sending, then press Stop.",
        "想停止派兵，就点正在出兵的塔楼，再按“停止”。"),
    "STR_GUIDE_BATTLE1_STEP0106": (
        "Now attack again: drag from your tower to the enemy tower.",
        "现在再次进攻：从你的塔楼拖向敌方塔楼。"),
    "STR_GUIDE_BATTLE1_DONE": (
        "Take the red gem's tower to win, and keep your blue gem safe!",
        "攻下红宝石主城就能获胜，也要守住你的蓝宝石主城！"),
    # Game guide 2: a neutral tower taken, the own towers sending to each other, the enemy's main city again.
    "STR_GUIDE_BATTLE2_STEP0201": (
        "Grey towers are neutral. They never attack, but they guard themselves.",
        "灰色的塔楼是中立的。它们不会进攻，但会守卫自己。"),
    "STR_GUIDE_BATTLE2_STEP0202": (
        "Drag from your tower to the neutral tower to take it.",
        "从你的塔楼拖向中立塔楼，把它占领。"),
    "STR_GUIDE_BATTLE2_STEP0203": (
        "On their way! Your own towers can send to each other too: drag from one to another.",
        "士兵正在路上！你的塔楼之间也能互相派兵：从一座拖向另一座即可。"),
    "STR_GUIDE_BATTLE2_STEP0204": (
        "The tower is yours! Now send its soldiers on toward the red gem: the enemy's main city.",
        "塔楼归你了！现在从这里派兵，朝顶着红宝石的敌方主城进发。"),
    "STR_GUIDE_BATTLE2_DONE": (
        "Take their main city and keep yours. Onward!",
        "攻下敌人的主城，守住自己的主城。前进！"),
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
