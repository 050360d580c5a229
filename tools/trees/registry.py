"""The layouts the screen modules register: file name (under the resource root) -> function giving the tree."""
LAYOUTS = {}


def layout(name):
    def register(fn):
        if name in LAYOUTS:
            raise ValueError("layout %s is registered twice" % name)
        LAYOUTS[name] = fn
        return fn
    return register
