#!/usr/bin/env python3
"""The scene generators read the prostheses' rows from the game's own table:
every row the table gains is read, and a row or table written in a way the
reader does not know stops it loudly instead of leaving tiles out.
   prosthesis_rows_test.py SOURCE_DIR"""
import os, sys, tempfile, unittest

SOURCE = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
sys.path.insert(0, os.path.join(SOURCE, 'tools', 'scene_gen'))
from prosthesis_rows import HEADER, prosthesis_rows

MAGNET = '    Prosthesis{"Magnet", "MagnetP", "Magnet", &Global::MagnetLVL, &Global::MagnetBuy, &Global::MagnetActive, &Global::Magnetboost, "_magnet_up", "LAB"},\n'

class ProsthesisRows(unittest.TestCase):
    def setUp(self):
        with open(HEADER, encoding='utf-8') as f: self.header = f.read()
        self.today = prosthesis_rows()
        self.last = '    Prosthesis{"%s",' % self.today[-1][0]

    def read(self, text):
        with tempfile.NamedTemporaryFile('w', suffix='.h', delete=False, encoding='utf-8') as f:
            f.write(text)
        try:
            return prosthesis_rows(f.name)
        finally:
            os.unlink(f.name)

    def first_row(self): return self.header.index('    Prosthesis{')

    def with_row_after_last(self, row):
        at = self.header.index('\n', self.header.index(self.last)) + 1
        return self.header[:at] + row + self.header[at:]

    def test_a_new_row_is_read_in_its_place_and_a_comment_is_not_a_row(self):
        self.assertEqual(self.read(self.with_row_after_last(MAGNET)), self.today + [('Magnet', 'MagnetP')])
        self.assertEqual(self.read(self.with_row_after_last('    // a note between the rows\n')), self.today)

    def test_what_the_reader_does_not_know_stops_it(self):
        cases = {
            'a row without its names first': self.with_row_after_last('    Prosthesis{kName, "MagnetP", "Magnet"},\n'),
            'a row over two lines': self.with_row_after_last(MAGNET.replace(' "Magnet", &', '\n        "Magnet", &')),
            'the table renamed': self.header.replace('std::array kProstheses', 'std::array kParts'),
            'an empty table': self.header[:self.first_row()] + self.header[self.header.index('\n};', self.first_row()):],
        }
        for case, text in cases.items():
            with self.subTest(case), self.assertRaises(SystemExit):
                self.read(text)

if __name__ == '__main__':
    unittest.main()
