"""Texts of the battle's prop shop: its title and the three tip toasts of a press on a card's buy button (the
prop screen shows the success and upper-limit toasts too). The cards' names and descriptions are the props'
own texts, "STR_PROPSCENE_NAME<id>" and "STR_PROPSCENE_DESC<id>", which make_string_tables.py makes from the
prop rows."""

TEXTS = {
    "STR_PROPSHOP_TITLE": ("Prop Shop", "道具商店"),
    "STR_BUYPROP_SUCCESS": ("Prop bought!", "道具购买成功！"),
    "STR_BUYPROP_COINNOTENOUGH": ("Not enough coins.", "金币不足。"),
    "STR_BUYPROP_UPPERLIMIT": ("You cannot carry any more of this prop.", "这种道具已经带满了。"),
}
