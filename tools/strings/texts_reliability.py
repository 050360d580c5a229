"""Texts of the start-up's failures, of the warning box that asks about a damaged saved game and of a battle that
cannot start.

"{1}" is filled in by the game with the file's path, "{2}" with the system's own words.
"""

TEXTS = {
    "STR_INITSCENE_ERROR_UNREADABLE": (
        "Your saved game cannot be read or written:\n{1}\n({2})\nCheck the file's permissions, then start the game "
        "again.",
        "无法读写你的存档：\n{1}\n（{2}）\n请检查文件权限，然后重新启动游戏。"),
    "STR_INITSCENE_ERROR_NOTAFILE": (
        "A folder stands where your saved game belongs:\n{1}\nMove it away, then start the game again.",
        "存档的位置被一个文件夹占用：\n{1}\n请将它移走，然后重新启动游戏。"),
    "STR_INITSCENE_ERROR_BROKENLINK": (
        "Your saved game is a link to a file that does not exist:\n{1}\n-> {2}\nConnect the drive it is on (or "
        "remove the link), then start the game again.",
        "你的存档是一个链接，它指向的文件不存在：\n{1}\n-> {2}\n请连接它所在的磁盘（或删除该链接），然后重新启动游戏。"),
    "STR_INITSCENE_ERROR_LOCKED": (
        "Another program is using your saved game:\n{1}\nClose that program, then start the game again.",
        "另一个程序正在使用你的存档：\n{1}\n请关闭该程序，然后重新启动游戏。"),
    "STR_INITSCENE_ERROR_SHIPPED": (
        "The game's own data is missing or damaged:\n{1}\nPlease reinstall the game.",
        "游戏自带的数据缺失或已损坏：\n{1}\n请重新安装游戏。"),
    "STR_INITSCENE_ERROR_CANNOTWRITE": (
        "Your saved game cannot be written:\n{1}\n({2})\nFree some disk space, then start the game again.",
        "无法写入你的存档：\n{1}\n（{2}）\n请释放一些磁盘空间，然后重新启动游戏。"),
    "STR_INITSCENE_ERROR_DAMAGEDINPLACE": (
        "Your saved game is damaged and could not be moved aside:\n{1}\n({2})\n"
        "Move it away yourself, then start the game again.",
        "你的存档已损坏，且无法移到一旁：\n{1}\n（{2}）\n请自行将它移走，然后重新启动游戏。"),
    "STR_LOADINGSCENE_BATTLEBROKEN": (
        "This battle cannot start: its map is damaged.\nPlease reinstall the game.",
        "这一关无法开始：它的地图已损坏。\n请重新安装游戏。"),
    "STR_WARNBOXLAYER_DAMAGEDTITLE": ("Saved game damaged", "存档已损坏"),
    "STR_WARNBOXLAYER_DAMAGEDMESSAGE": (
        "Your saved game could not be read. It is kept, unchanged, as:\n{1}\nStart a fresh game?",
        "无法读取你的存档。它已原样保留为：\n{1}\n要开始新游戏吗？"),
    "STR_WARNBOXLAYER_FRESHGAME": ("Fresh game", "新游戏"),
    "STR_WARNBOXLAYER_QUIT": ("Quit", "退出"),
}
