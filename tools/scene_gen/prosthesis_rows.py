#!/usr/bin/env python3
"""The rows of the game's table of prostheses (scripts/prostheses.h), read for
the scene generators: (name, craft kind) for each row, in the table's order.
Any row this cannot read stops the generator, so a new row cannot go without
what the generators make of it. Run alone, it prints the rows."""
import os, re, sys

HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'prostheses.h')

def prosthesis_rows(header=HEADER):
    with open(header, encoding='utf-8') as f: text = f.read()
    table = re.search(r'^inline constexpr std::array kProstheses = \{\n(.*?)^\};', text, re.M | re.S)
    if not table: sys.exit("%s: no kProstheses table" % header)
    rows = []
    for line in table.group(1).splitlines():
        if not line.strip() or line.strip().startswith('//'): continue  # blank lines and notes
        row = re.fullmatch(r'\s*Prosthesis\{"(\w+)",\s*"(\w+)",.*\},', line)
        if not row: sys.exit("%s: a row of kProstheses not read: %r" % (header, line))
        rows.append(row.groups())
    if not rows: sys.exit("%s: kProstheses has no rows" % header)
    return rows

if __name__ == '__main__':
    for name, craft in prosthesis_rows(): print(name, craft)
