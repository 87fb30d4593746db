#!/usr/bin/env python3
"""Holds the compiled user guide against the program's resource script.

1. Each window with a help context has its page, and that page names every
   button, choice and label of the window's template (the text as the
   window shows it, without its access-key "&" and a closing ":").
2. Every message of the string table is quoted on some page, as the program
   shows it (a "%1" or "%2" stands for any text); the menu items the program
   adds to the main window's system menu are named on the main window's page.

Usage: check_guide_covers_program.py CHMLS HELP-FILE.chm RESOURCE-SCRIPT.rc
Prints one line per fault and '1 passed, 0 failed' or '0 passed, 1 failed'.
"""
import html.parser
import os
import re
import subprocess
import sys
import tempfile

# The windows with a help context, and the page each one opens.
WINDOW_PAGES = {
    "IDD_KEYFOLIO_DIALOG": "main_window.htm",
    "IDD_PASSGEN": "generator.htm",
    "IDD_SECURITY": "security.htm",
    "IDD_CHANGE_PASSWORD": "change_password.htm",
    "IDD_FILE_PROTECTION": "file_protection.htm",
    "IDD_IMPORT": "import.htm",
    "IDD_IMPORT_SUMMARY": "import.htm",
    "IDD_IMPORT_PROGRESS": "import.htm",
    "IDD_CONFLICTS": "conflicts.htm",
    "IDD_COPY_PASSWORD": "conflicts.htm",
    "IDD_CLASSIC_NOTICE": "classic_notice.htm",
    "IDD_FIND": "find.htm",
}
# Strings that are no messages: the system menu's items (checked on the main
# window's page) and the program's name.
MENU_ITEMS = ("IDS_ABOUTBOX", "IDS_FILE_PROTECTION", "IDS_LOCK", "IDS_IMPORT", "IDS_EXPORT",
              "IDS_FIND")
NOT_MESSAGES = MENU_ITEMS + ("IDS_APP_TITLE",)


class Text(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.parts = []

    def handle_data(self, data):
        self.parts.append(data)


def normal(text):
    return re.sub(r"\s+", " ", text).strip()


def page_texts(chmls, chm):
    texts = {}
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([chmls, "extractall", chm, folder], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for root, _, files in os.walk(folder):
            for name in files:
                if name.lower().endswith((".htm", ".html")):
                    with open(os.path.join(root, name), encoding="latin-1") as f:
                        parser = Text()
                        parser.feed(f.read())
                    texts[name.lower()] = normal(" ".join(parser.parts))
    return texts


def rc_string(literal):
    # A resource-script string: "" is one quote, \t a tab, \n a line break.
    return literal[1:-1].replace('""', '"').replace("\\t", "\t").replace("\\n", "\n")


def dialogs(script):
    """Each dialog's name and the texts of its controls with their kinds."""
    found = {}
    for match in re.finditer(r"^(\w+) DIALOG[^\n]*\n(.*?)^END", script, re.M | re.S):
        name, body = match.group(1), match.group(2)
        controls = []
        for control in re.finditer(r'CONTROL\s+("(?:[^"]|"")*")\s*,\s*(\w+)\s*,\s*"(\w+)"\s*,([^\n]*)',
                                   body):
            text, ident, cls, style = control.groups()
            controls.append((rc_string(text), ident, cls, style))
        found[name] = controls
    return found


def strings(script):
    table = re.search(r"^STRINGTABLE\s*\nBEGIN\n(.*?)^END", script, re.M | re.S).group(1)
    return [(m.group(1), rc_string(m.group(2)))
            for m in re.finditer(r'^\s*(\w+)\s+("(?:[^"]|"")*")', table, re.M)]


def shown(text):
    return normal(text.replace("&", "")).rstrip(":").strip()


def check(chmls, chm, rc):
    faults = []
    texts = page_texts(chmls, chm)
    with open(rc, encoding="latin-1") as f:
        script = f.read()
    windows = dialogs(script)
    # 1
    for dialog, page in WINDOW_PAGES.items():
        if page not in texts:
            faults.append(f"{dialog}: no page {page}")
            continue
        for text, ident, cls, style in windows.get(dialog, []):
            label = shown(text)
            if not label or cls not in ("Button", "Static"):
                continue
            if cls == "Static" and ("SS_BITMAP" in style or "SS_ICON" in style):
                continue
            # A long explanation of the window's own is its page's text.
            if cls == "Static" and len(label) > 80:
                continue
            if label.lower() not in texts[page].lower():
                faults.append(f"{page}: does not name {dialog}'s {ident} \"{label}\"")
    # 2
    everything = " ".join(texts.values())
    for ident, text in strings(script):
        if ident in MENU_ITEMS:
            item = shown(text.split("\t")[0])
            if item.lower() not in texts.get("main_window.htm", "").lower():
                faults.append(f"main_window.htm: does not name the menu item \"{item}\"")
            continue
        if ident in NOT_MESSAGES:
            continue
        pattern = ".*?".join(re.escape(normal(part)) for part in re.split(r"%[12]", text))
        if not re.search(pattern, everything):
            faults.append(f"no page quotes {ident}: \"{normal(text)}\"")
    return faults


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    faults = check(*sys.argv[1:])
    for fault in faults:
        print(fault)
    print("0 passed, 1 failed" if faults else "1 passed, 0 failed")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
