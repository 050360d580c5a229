"""Texts of the start-up's failures and of the warning box that asks about a damaged saved game.

Each "%s" is filled in by the game, in order: the file's path, then the system's own words where there are two.
"""

TEXTS = {
    "STR_INITSCENE_ERROR_UNREADABLE": (
        "Your saved game cannot be read:\n%s\n(%s)\nCheck the file's permissions, then start the game again.",
        "无法读取你的存档：\n%s\n（%s）\n请检查文件权限，然后重新启动游戏。"),
    "STR_INITSCENE_ERROR_NOTAFILE": (
        "A folder stands where your saved game belongs:\n%s\nMove it away, then start the game again.",
        "存档的位置被一个文件夹占用：\n%s\n请将它移走，然后重新启动游戏。"),
    "STR_INITSCENE_ERROR_LOCKED": (
        "Another program is using your saved game:\n%s\nClose that program, then start the game again.",
        "另一个程序正在使用你的存档：\n%s\n请关闭该程序，然后重新启动游戏。"),
    "STR_INITSCENE_ERROR_SHIPPED": (
        "The game's own data is missing or damaged:\n%s\nPlease reinstall the game.",
        "游戏自带的数据缺失或已损坏：\n%s\n请重新安装游戏。"),
    "STR_INITSCENE_ERROR_CANNOTWRITE": (
        "Your saved game cannot be written:\n%s\n(%s)\nFree some disk space, then start the game again.",
        "无法写入你的存档：\n%s\n（%s）\n请释放一些磁盘空间，然后重新启动游戏。"),
    "STR_INITSCENE_ERROR_DAMAGEDINPLACE": (
        "Your saved game is damaged and could not be moved aside:\n%s\n(%s)\n"
        "Move it away yourself, then start the game again.",
        "你的存档已损坏，且无法移到一旁：\n%s\n（%s）\n请自行将它移走，然后重新启动游戏。"),
    "STR_WARNBOXLAYER_DAMAGEDTITLE": ("Saved game damaged", "存档已损坏"),
    "STR_WARNBOXLAYER_DAMAGEDMESSAGE": (
        "Your saved game could not be read. It is kept, unchanged, as:\n%s\nStart a fresh game?",
        "无法读取你的存档。它已原样保留为：\n%s\n要开始新游戏吗？"),
    "STR_WARNBOXLAYER_FRESHGAME": ("Fresh game", "新游戏"),
    "STR_WARNBOXLAYER_QUIT": ("Quit", "退出"),
}
