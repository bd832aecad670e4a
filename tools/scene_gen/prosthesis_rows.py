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
    body = re.sub(r'//[^\n]*', '', table.group(1))  # notes are no rows
    rows = []
    for start in re.finditer(r'Prosthesis\{', body):
        row = re.match(r'Prosthesis\{"(\w+)",\s*"(\w+)",', body[start.start():])
        if not row: sys.exit("%s: a row of kProstheses not read: %r" % (header, body[start.start():].split('\n')[0]))
        rows.append(row.groups())
    if re.sub(r'Prosthesis\{[^{}]*(\{[^{}]*\}[^{}]*)*\},?', '', body).strip():
        sys.exit("%s: kProstheses holds more than its rows" % header)
    if not rows: sys.exit("%s: kProstheses has no rows" % header)
    return rows

if __name__ == '__main__':
    for name, craft in prosthesis_rows(): print(name, craft)
