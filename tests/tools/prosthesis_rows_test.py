#!/usr/bin/env python3
"""The scene generators read the prostheses' rows from the game's own table:
every row the table gains is read, and a row or table written in a way the
reader does not know stops it loudly instead of leaving tiles out.
   prosthesis_rows_test.py SOURCE_DIR"""
import os, sys, tempfile, unittest

SOURCE = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
sys.path.insert(0, os.path.join(SOURCE, 'tools', 'scene_gen'))
from prosthesis_rows import HEADER, prosthesis_rows

MAGNET = ('    Prosthesis{"Magnet", "MagnetP", "Magnet", &Global::MagnetLVL, &Global::MagnetBuy, &Global::MagnetActive,'
          ' &Global::Magnetboost, "_magnet_up", "LAB",\n               {30, 30, 30, 10, 500}, {20, 0, 20, 5, 200}},\n')

class ProsthesisRows(unittest.TestCase):
    def setUp(self):
        with open(HEADER, encoding='utf-8') as f: self.header = f.read()
        self.today = prosthesis_rows()

    def read(self, text):
        with tempfile.NamedTemporaryFile('w', suffix='.h', delete=False, encoding='utf-8') as f:
            f.write(text)
        try:
            return prosthesis_rows(f.name)
        finally:
            os.unlink(f.name)

    def first_row(self): return self.header.index('    Prosthesis{')

    def with_row_after_last(self, row):
        at = self.header.index('\n};', self.first_row()) + 1  # before the table's end
        return self.header[:at] + row + self.header[at:]

    def test_a_new_row_is_read_in_its_place_and_a_note_is_not_a_row(self):
        magnet = self.today + [('Magnet', 'MagnetP')]
        cases = {
            'a row over two lines': (MAGNET, magnet),
            'a row on one line': (MAGNET.replace(',\n              ', ','), magnet),
            'a note between the rows': ('    // Prosthesis{"Old", "OldP", ...} left out\n', self.today),
        }
        for case, (row, rows) in cases.items():
            with self.subTest(case):
                self.assertEqual(self.read(self.with_row_after_last(row)), rows)

    def test_what_the_reader_does_not_know_stops_it(self):
        cases = {
            'a row without its names first': self.with_row_after_last('    Prosthesis{kName, "MagnetP", "Magnet"},\n'),
            'a row without its type': self.with_row_after_last(MAGNET.replace('Prosthesis{', '{')),
            'a name not first in its row': self.with_row_after_last(MAGNET.replace('{"Magnet", "MagnetP"', '{\n "Magnet", "MagnetP"')),
            'the table renamed': self.header.replace('std::array kProstheses', 'std::array kParts'),
            'an empty table': self.header[:self.first_row()] + self.header[self.header.index('\n};', self.first_row()):],
        }
        for case, text in cases.items():
            with self.subTest(case), self.assertRaises(SystemExit):
                self.read(text)

if __name__ == '__main__':
    unittest.main()
